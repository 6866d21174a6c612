#include "calls/call_info.h"

#include <memory>
#include <unordered_map>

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

namespace qv {
namespace {

struct SKeptDescriptions {
  // The player describes one call at a time: the last one described sits
  // apart (g_lastDescription names it), and once released its description
  // waits, cleared, for the next call.
  std::unique_ptr<CGenCallInfo> last;
  std::unordered_map<const CApiCall*, std::unique_ptr<CGenCallInfo>> others;
};

SKeptDescriptions& Kept() {
  // Never destroyed: calls may be destroyed after the other static objects.
  static auto* kept = new SKeptDescriptions;
  return *kept;
}

}  // namespace

CGenCallInfo* DescribeCallAfresh(CApiCall* call) {
  if (call == g_lastDescription.call) return g_lastDescription.info;
  if (CGenCallInfo* kept = KeptDescriptionApart(call)) return kept;
  SKeptDescriptions& k = Kept();
  std::unique_ptr<CGenCallInfo> info;
  if (g_lastDescription.call == nullptr && k.last)
    info = std::move(k.last);  // released, and cleared then
  else {
    if (k.last) k.others.emplace(g_lastDescription.call, std::move(k.last));
    info = std::make_unique<CGenCallInfo>();
  }
  call->ListParams(info.get(), 1);
  k.last = std::move(info);
  g_lastDescription = {call, k.last.get()};
  return k.last.get();
}

CGenCallInfo* KeptDescriptionApart(const CApiCall* call) {
  SKeptDescriptions& k = Kept();
  if (call == nullptr || k.others.empty()) return nullptr;
  const auto it = k.others.find(call);
  return it == k.others.end() ? nullptr : it->second.get();
}

void ReleaseDescription(const CApiCall* call) {
  if (call == nullptr) return;
  if (call == g_lastDescription.call) {
    g_lastDescription.info->Clear();
    g_lastDescription = {};
    return;
  }
  SKeptDescriptions& k = Kept();
  if (k.others.empty()) return;
  const auto it = k.others.find(call);
  if (it != k.others.end()) k.others.erase(it);
}

}  // namespace qv
