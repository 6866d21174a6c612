#include "calls/call_info.h"

#include "calls/api_call.h"

void CGenCallInfo::Clear() {
  m_params.reset();
  m_names.clear();
  m_isData.clear();
}

void CGenCallInfo::SetCall(CApiCall* call) { m_apiName = call ? call->GetApiName() : nullptr; }

void CGenCallInfo::AddParameter(const char* name, SApiTypeBase* value, int isData) {
  if (!m_params) m_params = std::make_unique<std::vector<SApiTypeBase*>>();
  m_params->push_back(value);
  m_names.emplace_back(name);
  m_isData.push_back(isData);
}
