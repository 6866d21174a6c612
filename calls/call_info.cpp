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
  // apart, and a released description waits for the next call.
  const CApiCall* lastCall = nullptr;
  std::unique_ptr<CGenCallInfo> last;
  std::unordered_map<const CApiCall*, std::unique_ptr<CGenCallInfo>> others;
  std::unique_ptr<CGenCallInfo> spare;
};

SKeptDescriptions& Kept() {
  // Never destroyed: calls may be destroyed after the other static objects.
  static auto* kept = new SKeptDescriptions;
  return *kept;
}

}  // namespace

CGenCallInfo* DescribeCall(CApiCall* call) {
  if (CGenCallInfo* kept = KeptDescription(call)) return kept;
  SKeptDescriptions& k = Kept();
  std::unique_ptr<CGenCallInfo> info = k.spare ? std::move(k.spare) : std::make_unique<CGenCallInfo>();
  call->ListParams(info.get(), 1);
  if (k.last) k.others.emplace(k.lastCall, std::move(k.last));
  k.lastCall = call;
  k.last = std::move(info);
  return k.last.get();
}

CGenCallInfo* KeptDescription(const CApiCall* call) {
  SKeptDescriptions& k = Kept();
  if (k.last && k.lastCall == call) return k.last.get();
  if (k.others.empty()) return nullptr;
  const auto it = k.others.find(call);
  return it == k.others.end() ? nullptr : it->second.get();
}

void ReleaseDescription(const CApiCall* call) {
  SKeptDescriptions& k = Kept();
  std::unique_ptr<CGenCallInfo> info;
  if (k.last && k.lastCall == call) {
    info = std::move(k.last);
    k.lastCall = nullptr;
  } else if (!k.others.empty()) {
    const auto it = k.others.find(call);
    if (it == k.others.end()) return;
    info = std::move(it->second);
    k.others.erase(it);
  }
  if (info && !k.spare) {
    info->Clear();
    k.spare = std::move(info);
  }
}

}  // namespace qv
