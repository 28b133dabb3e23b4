// RegexMatcher beside the platform's VBScript.RegExp on the very same generated subjects, both driven the way
// the program drives a regex: GBK subject in, all matches of one pattern with the default options (case
// ignored, multiline, global), every group of every match read back as GBK text.
//
// VBScript.RegExp is driven late-bound through IDispatch (CreateObject, IgnoreCase/Multiline/Global/Pattern,
// Execute, then Count, Item and SubMatches for every match); the names are looked up once per object, which
// only helps it. Prints a Markdown table: processor time per run for each and their ratio, the quickest run
// by the clock, and whether both found the same matches and group texts.
//
// Usage: regex_bench_win.exe [--quick]   (--quick: 100 KB and 1 MB only)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "../regex_subjects.h"
#include "regex/regex_matcher.h"
#include "web/wide_text_win.h"

namespace {

// What a run read: the number of matches and a digest of every group text, to compare the two engines.
struct Reading {
  int matches = 0;
  uint64_t digest = 1469598103934665603ull;
  size_t bytes = 0;

  void Add(const std::string& text) {
    for (unsigned char c : text) digest = (digest ^ c) * 1099511628211ull;
    digest = (digest ^ 0xFF) * 1099511628211ull;  // group separator
    bytes += text.size();
  }
};

Reading RunLumora(const char* pattern, const std::string& subject) {
  Reading r;
  RegexMatcher m;
  m.Match(pattern, subject);
  r.matches = m.MatchCount();
  const int groups = m.SubMatchCount();
  for (int i = 1; i <= r.matches; ++i) {
    for (int g = 1; g <= groups; ++g) r.Add(m.SubMatchText(i, g));
  }
  return r;
}

class Dispatch {
 public:
  explicit Dispatch(IDispatch* p = nullptr) : p_(p) {}
  ~Dispatch() {
    if (p_) p_->Release();
  }
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;
  IDispatch* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  IDispatch* p_;
};

class Variant {
 public:
  Variant() { VariantInit(&v_); }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* get() { return &v_; }
  VARIANT& operator*() { return v_; }

 private:
  VARIANT v_;
};

DISPID IdOf(IDispatch* object, const wchar_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

bool Invoke(IDispatch* object, DISPID id, WORD kind, VARIANT* args, UINT count, VARIANT* result) {
  DISPPARAMS params = {args, nullptr, count, 0};
  DISPID named = DISPID_PROPERTYPUT;
  if (kind == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, nullptr, nullptr));
}

bool PutBool(IDispatch* object, const wchar_t* name, bool value) {
  VARIANT v;
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return Invoke(object, IdOf(object, name), DISPATCH_PROPERTYPUT, &v, 1, nullptr);
}

IDispatch* DispatchOf(Variant& v) {
  if ((*v).vt != VT_DISPATCH || !(*v).pdispVal) return nullptr;
  IDispatch* p = (*v).pdispVal;
  p->AddRef();
  return p;
}

int IntOf(Variant& v) {
  VariantChangeType(v.get(), v.get(), 0, VT_I4);
  return (*v).vt == VT_I4 ? (*v).lVal : 0;
}

Reading RunVbscript(const char* pattern, const std::string& subject) {
  Reading r;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"VBScript.RegExp", &clsid))) return r;
  IDispatch* raw = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&raw)))) {
    return r;
  }
  Dispatch re(raw);
  PutBool(re.get(), L"IgnoreCase", true);
  PutBool(re.get(), L"Multiline", true);
  PutBool(re.get(), L"Global", true);
  const std::wstring widePattern = WideFromText(pattern);
  VARIANT p;
  p.vt = VT_BSTR;
  p.bstrVal = SysAllocStringLen(widePattern.data(), static_cast<UINT>(widePattern.size()));
  Invoke(re.get(), IdOf(re.get(), L"Pattern"), DISPATCH_PROPERTYPUT, &p, 1, nullptr);
  SysFreeString(p.bstrVal);

  const std::wstring wideSubject = WideFromText(subject);
  VARIANT s;
  s.vt = VT_BSTR;
  s.bstrVal = SysAllocStringLen(wideSubject.data(), static_cast<UINT>(wideSubject.size()));
  Variant executed;
  const bool ok = Invoke(re.get(), IdOf(re.get(), L"Execute"), DISPATCH_METHOD, &s, 1, executed.get());
  SysFreeString(s.bstrVal);
  if (!ok) return r;
  Dispatch matches(DispatchOf(executed));
  if (!matches) return r;

  const DISPID countId = IdOf(matches.get(), L"Count"), itemId = IdOf(matches.get(), L"Item");
  Variant count;
  Invoke(matches.get(), countId, DISPATCH_PROPERTYGET, nullptr, 0, count.get());
  r.matches = IntOf(count);
  DISPID subMatchesId = DISPID_UNKNOWN, subCountId = DISPID_UNKNOWN, subItemId = DISPID_UNKNOWN;
  for (int i = 0; i < r.matches; ++i) {
    VARIANT index;
    index.vt = VT_I4;
    index.lVal = i;
    Variant item;
    Invoke(matches.get(), itemId, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &index, 1, item.get());
    Dispatch match(DispatchOf(item));
    if (!match) continue;
    if (subMatchesId == DISPID_UNKNOWN) subMatchesId = IdOf(match.get(), L"SubMatches");
    Variant subs;
    Invoke(match.get(), subMatchesId, DISPATCH_PROPERTYGET, nullptr, 0, subs.get());
    Dispatch groups(DispatchOf(subs));
    if (!groups) continue;
    if (subCountId == DISPID_UNKNOWN) {
      subCountId = IdOf(groups.get(), L"Count");
      subItemId = IdOf(groups.get(), L"Item");
    }
    Variant groupCount;
    Invoke(groups.get(), subCountId, DISPATCH_PROPERTYGET, nullptr, 0, groupCount.get());
    const int n = IntOf(groupCount);
    for (int g = 0; g < n; ++g) {
      VARIANT gi;
      gi.vt = VT_I4;
      gi.lVal = g;
      Variant text;
      Invoke(groups.get(), subItemId, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &gi, 1, text.get());
      if ((*text).vt == VT_BSTR && (*text).bstrVal) {
        r.Add(TextFromWide((*text).bstrVal, SysStringLen((*text).bstrVal)));
      } else {
        r.Add(std::string());
      }
    }
  }
  return r;
}

// Processor time of this thread, in milliseconds (the system counts it in 10 ms ticks, hence many runs).
double ThreadCpuMs() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

struct Timing {
  double cpuMs;   // processor time per run, averaged over all runs
  double bestMs;  // the quickest run by the clock
  int runs;
};

// Runs until `cpuBudgetMs` of processor time is spent (at least once). On a shared machine the processor
// time per run is the fair figure: the clock also counts the time other programs had the processor.
template <typename Run>
Timing Measure(Run run, Reading& reading, double cpuBudgetMs) {
  Timing t{0, 1e300, 0};
  const double cpuStart = ThreadCpuMs();
  do {
    const auto start = std::chrono::steady_clock::now();
    reading = run();
    t.bestMs =
        std::min(t.bestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ++t.runs;
  } while (ThreadCpuMs() - cpuStart < cpuBudgetMs);
  t.cpuMs = (ThreadCpuMs() - cpuStart) / t.runs;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  CoInitialize(nullptr);
  std::printf(
      "| subject | size | RegexMatcher ms | VBScript.RegExp ms | ratio | RegexMatcher best ms | "
      "VBScript.RegExp best ms | matches | same results |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const auto& c : regex_bench::kCases) {
    for (size_t bytes : regex_bench::kSizes) {
      if (quick && bytes > 1024 * 1024) continue;
      const std::string subject = regex_bench::MakeSubject(c.shape, bytes);
      Reading ours, theirs;
      const Timing o = Measure([&] { return RunLumora(c.pattern, subject); }, ours, 2000);
      const Timing t = Measure([&] { return RunVbscript(c.pattern, subject); }, theirs, 2000);
      const bool same = ours.matches == theirs.matches && ours.digest == theirs.digest;
      std::printf("| %s | %s | %.2f | %.1f | %.0fx | %.2f | %.1f | %d | %s |\n", c.name,
                  regex_bench::SizeName(bytes).c_str(), o.cpuMs, t.cpuMs, t.cpuMs / o.cpuMs, o.bestMs, t.bestMs,
                  ours.matches, same ? "yes" : "NO");
      if (!same) {
        std::printf("|   | VBScript.RegExp: %d matches, %zu bytes of groups; RegexMatcher: %zu bytes |\n",
                    theirs.matches, theirs.bytes, ours.bytes);
      }
      std::fflush(stdout);
    }
  }
  CoUninitialize();
  return 0;
}
