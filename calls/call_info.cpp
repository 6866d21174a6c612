/*
 * Fills and empties the description a ListParams visit builds; the three vectors grow together, so
 * index k gives one argument's value, name and data mark.
 */
#include "calls/call_info.h"

#include "calls/api_call.h"

void CGenCallInfo::Clear() {
  m_apiName = nullptr;
  m_family = nullptr;
  m_params.clear();
  m_names.clear();
  m_isData.clear();
  m_return = nullptr;
  m_error = nullptr;
}

void CGenCallInfo::SetCall(CApiCall* call) { m_apiName = call ? call->GetApiName() : nullptr; }

void CGenCallInfo::AddParameter(const char* name, SApiTypeBase* value, int isData) {
  m_params.push_back(value);
  m_names.push_back(name);
  m_isData.push_back(isData);
}
