#pragma once
// A call's description: ListParams hands a CCallInfo the API name, the
// family tag, the recorded error, the return value and the parameters.
// A play dispatcher takes argument k by position, data members included:
//
//   auto& target = info->Param<TGLenum>(0);          // throws if absent
//   SApiTypeBase* any = info->GetParam(1);            // std::out_of_range
#include <cstddef>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "base/kvet_string.h"
#include "calls/value_types.h"

class CApiCall;

class CCallInfo {
 public:
  virtual ~CCallInfo() = default;
  virtual void Clear() = 0;
  virtual void SetCall(CApiCall* call) = 0;
  virtual void SetApiFamily(const char* tag) = 0;
  virtual void SetError(SApiTypeBase* error) = 0;
  // isData is 1 for recorded data beyond the API's own arguments. name is
  // the call class's own label (a literal); descriptions keep the pointer.
  virtual void AddParameter(const char* name, SApiTypeBase* value, int isData) = 0;
  virtual void SetReturnValue(SApiTypeBase* value) = 0;
  virtual void Finish() = 0;  // kept for visitors that need an end mark
};

namespace qv {
inline constexpr const char* kNoSuchArgument = "call argument index out of range";
}

// The description the player keeps; it points at the call's values and at
// the class's parameter names. Clear keeps its blocks, so one description
// serves call after call.
class CGenCallInfo : public CCallInfo {
 public:
  CGenCallInfo() = default;
  ~CGenCallInfo() override { Clear(); }
  CGenCallInfo(const CGenCallInfo&) = delete;
  CGenCallInfo& operator=(const CGenCallInfo&) = delete;

  void Clear() override;
  void SetCall(CApiCall* call) override;
  void SetApiFamily(const char* tag) override { m_family = tag; }
  void SetError(SApiTypeBase* error) override { m_error = error; }
  void AddParameter(const char* name, SApiTypeBase* value, int isData) override;
  void SetReturnValue(SApiTypeBase* value) override { m_return = value; }
  void Finish() override {}

  const char* GetApiName() const { return m_apiName; }
  const char* GetApiFamily() const { return m_family; }
  // Null for a call without parameters.
  const std::vector<SApiTypeBase*>* GetParams() const { return m_params.empty() ? nullptr : &m_params; }
  const std::vector<const char*>& GetParamNames() const { return m_names; }
  std::vector<int> const& GetParamDataMarks() const { return m_isData; }
  SApiTypeBase* GetReturnValue() const { return m_return; }
  SApiTypeBase* GetError() const { return m_error; }
  size_t GetParamCount() const { return m_params.size(); }

  // Argument k in listing order; std::out_of_range when the call has fewer.
  SApiTypeBase* GetParam(size_t k) const {
    if (k >= m_params.size()) throw std::out_of_range(qv::kNoSuchArgument);
    return m_params[k];
  }
  // Argument k as its value type; std::bad_cast when it is of another type.
  // The full cast runs once per argument type met: the types it accepted
  // are remembered, and one of them again needs only a static_cast.
  template <typename T>
  T& Param(size_t k) const {
    SApiTypeBase& value = *GetParam(k);
    const std::type_info* type = &typeid(value);
    if (type == &typeid(T)) return static_cast<T&>(value);
    static thread_local const std::type_info* accepted[4] = {};
    for (const std::type_info* known : accepted) {
      if (known == type) return static_cast<T&>(value);
    }
    T& cast = dynamic_cast<T&>(value);
    static thread_local unsigned next = 0;
    accepted[next++ % 4] = type;
    return cast;
  }

 private:
  const char* m_apiName = nullptr;
  const char* m_family = nullptr;
  std::vector<SApiTypeBase*> m_params;
  std::vector<const char*> m_names;
  std::vector<int> m_isData;
  SApiTypeBase* m_return = nullptr;
  SApiTypeBase* m_error = nullptr;
};

// The descriptions of calls while they are kept: built on first use, with
// data members, and kept until released or until the call is destroyed. A
// loaded trace has few at a time (the player releases each after playing its
// call), so they are held here instead of in room every call would carry.
namespace qv {
// The description made last, while it is kept: the player asks for it
// several times a call, so that answer costs no call.
struct SLastDescription {
  const CApiCall* call = nullptr;
  CGenCallInfo* info = nullptr;
};
inline constinit SLastDescription g_lastDescription;

CGenCallInfo* DescribeCallAfresh(CApiCall* call);
CGenCallInfo* KeptDescriptionApart(const CApiCall* call);

// The call's description, built when none is kept.
inline CGenCallInfo* DescribeCall(CApiCall* call) {
  return call == g_lastDescription.call ? g_lastDescription.info : DescribeCallAfresh(call);
}
// The kept description of the call, or null.
inline CGenCallInfo* KeptDescription(const CApiCall* call) {
  return call == g_lastDescription.call ? g_lastDescription.info : KeptDescriptionApart(call);
}
// Drops the kept description, if any.
void ReleaseDescription(const CApiCall* call);
}  // namespace qv
