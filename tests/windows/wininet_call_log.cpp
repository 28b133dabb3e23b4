/*
 * Redirects the program's own imports of eight WinINet functions to wrappers that keep a record of
 * handles, so a test can ask how many are still open and which rules of handle use were broken.
 * Install patches the import table once; Start empties the record before a test. After that the
 * opening wrappers add each new handle with its parent, the others count calls under way around
 * the real call, and closing checks the record for misuse. One mutex guards the record but is not
 * held during the real call, so calls on different threads can still overlap.
 */
#include "wininet_call_log.h"

#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace wininet_call_log {
namespace {

// An entry stays after its handle is closed, with `open` false, so that a later call or a second
// close can be recognised. If WinINet hands out the same value again, Opened replaces the entry.
struct Followed {
  HINTERNET parent = nullptr;
  // A count and not a flag, because several threads may be calling on one handle at once.
  int callsUnderWay = 0;
  bool open = true;
};

struct Log {
  std::mutex mutex;
  std::map<HINTERNET, Followed> handles;
  std::vector<std::string> breaches;
  bool throwFromNextRead = false;
};

// Never destroyed: the talking threads of abandoned sessions may still close their handles while the program
// ends, after static objects have gone.
Log& TheLog() {
  static Log* log = new Log;
  return *log;
}

// The caller must hold `log.mutex`: it is not recursive, so locking it here again would be an
// error.
void Breach(Log& log, const char* what, HINTERNET handle) {
  char line[160];
  std::snprintf(line, sizeof line, "%s %p on thread %lu", what, static_cast<void*>(handle), GetCurrentThreadId());
  log.breaches.push_back(line);
}

// A null handle means the open failed, so there is nothing to follow.
void Opened(HINTERNET handle, HINTERNET parent) {
  if (!handle) return;
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.handles[handle] = Followed{parent, 0, true};
}

// Must run before the real close: afterwards the value could be given to another thread's new
// handle, and the wrong entry would be marked closed.
void Closing(HINTERNET handle) {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  const auto found = log.handles.find(handle);
  if (found == log.handles.end()) return;
  if (!found->second.open) Breach(log, "closed twice:", handle);
  if (found->second.callsUnderWay > 0) Breach(log, "closed while a call was being made on it:", handle);
  // Adds one breach for each direct child still open, so closing a session with two open
  // connections gives two lines.
  for (const auto& other : log.handles) {
    if (other.second.parent == handle && other.second.open) Breach(log, "closed before a handle made from it:", handle);
  }
  found->second.open = false;
}

// The log's bookkeeping must not change what the caller reads from GetLastError after the call.
class CallOn {
 public:
  // Handles the record does not hold, such as those opened before the last Start, pass without
  // being counted.
  explicit CallOn(HINTERNET handle) : handle_(handle) {
    Log& log = TheLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    const auto found = log.handles.find(handle_);
    if (found == log.handles.end()) return;
    if (!found->second.open) Breach(log, "called after it was closed:", handle_);
    ++found->second.callsUnderWay;
  }
  ~CallOn() {
    const DWORD error = GetLastError();
    {
      Log& log = TheLog();
      std::lock_guard<std::mutex> lock(log.mutex);
      const auto found = log.handles.find(handle_);
      // Start may have emptied the record during the call, so the entry can be missing, or be a
      // new one whose count is 0 and must not go negative.
      if (found != log.handles.end() && found->second.callsUnderWay > 0) --found->second.callsUnderWay;
    }
    SetLastError(error);
  }
  CallOn(const CallOn&) = delete;
  CallOn& operator=(const CallOn&) = delete;

 private:
  HINTERNET handle_;
};

// The real functions, which the wrappers call; TakeOver fills each slot.
struct Originals {
  decltype(&InternetOpenW) open;
  decltype(&InternetConnectW) connect;
  decltype(&HttpOpenRequestW) openRequest;
  decltype(&HttpSendRequestW) send;
  decltype(&InternetReadFile) read;
  decltype(&HttpQueryInfoW) query;
  decltype(&InternetSetOptionW) setOption;
  decltype(&InternetCloseHandle) close;
} original;

// There is no handle to count a call on yet, so the error code is saved here by hand instead of by
// CallOn.
HINTERNET WINAPI LoggedOpen(LPCWSTR agent, DWORD access, LPCWSTR proxy, LPCWSTR bypass, DWORD flags) {
  HINTERNET handle = original.open(agent, access, proxy, bypass, flags);
  const DWORD error = GetLastError();
  Opened(handle, nullptr);
  SetLastError(error);
  return handle;
}

HINTERNET WINAPI LoggedConnect(HINTERNET internet, LPCWSTR server, INTERNET_PORT port, LPCWSTR user, LPCWSTR password,
                               DWORD service, DWORD flags, DWORD_PTR context) {
  HINTERNET handle;
  {
    // The inner scope ends the count on the parent before the new handle is recorded. When the
    // connect fails, Opened returns at once on null and the error CallOn restored still stands.
    CallOn call(internet);
    handle = original.connect(internet, server, port, user, password, service, flags, context);
  }
  Opened(handle, internet);
  return handle;
}

HINTERNET WINAPI LoggedOpenRequest(HINTERNET connection, LPCWSTR verb, LPCWSTR path, LPCWSTR version, LPCWSTR referrer,
                                   LPCWSTR* accept, DWORD flags, DWORD_PTR context) {
  HINTERNET handle;
  {
    CallOn call(connection);
    handle = original.openRequest(connection, verb, path, version, referrer, accept, flags, context);
  }
  Opened(handle, connection);
  return handle;
}

BOOL WINAPI LoggedSend(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID body, DWORD bodyLength) {
  // The result is computed before `call` is destroyed, so the count covers the whole send.
  CallOn call(request);
  return original.send(request, headers, headersLength, body, bodyLength);
}

// Whether this read, on a handle followed, is the one to throw.
bool ThrowsNow(HINTERNET request) {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  if (!log.throwFromNextRead || !log.handles.count(request)) return false;
  // Cleared under the same lock that tested it, so only one read throws even when several threads
  // are reading.
  log.throwFromNextRead = false;
  return true;
}

BOOL WINAPI LoggedRead(HINTERNET request, LPVOID buffer, DWORD size, LPDWORD got) {
  // Thrown before CallOn and the real read, so no call is counted and no data is consumed.
  if (ThrowsNow(request)) throw std::bad_alloc();
  CallOn call(request);
  return original.read(request, buffer, size, got);
}

BOOL WINAPI LoggedQuery(HINTERNET request, DWORD level, LPVOID buffer, LPDWORD size, LPDWORD index) {
  CallOn call(request);
  return original.query(request, level, buffer, size, index);
}

BOOL WINAPI LoggedSetOption(HINTERNET handle, DWORD option, LPVOID buffer, DWORD size) {
  CallOn call(handle);
  return original.setOption(handle, option, buffer, size);
}

BOOL WINAPI LoggedClose(HINTERNET handle) {
  Closing(handle);
  return original.close(handle);
}

// Points the program's import of `name` from wininet.dll at `logged`, keeping what it pointed at in `*kept`.
template <typename Function>
bool TakeOver(const char* name, Function logged, Function* kept) {
  // The null name gives the module of the running executable, so calls other DLLs make to WinINet
  // are not seen.
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!imports.VirtualAddress) return false;
  for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name;
       ++module) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), "wininet.dll") != 0) continue;
    if (!module->OriginalFirstThunk) continue;  // names are read from the lookup table, the bound one holds addresses
    // The two tables run in parallel: entry n of `names` names the function whose address is in
    // entry n of `addresses`.
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
    auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++addresses) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
      DWORD protection;
      if (!VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, PAGE_READWRITE, &protection)) {
        return false;
      }
      *kept = reinterpret_cast<Function>(addresses->u1.Function);
      // Stored only after `*kept` is set, since another thread may enter the wrapper at once and
      // needs the real function.
      addresses->u1.Function = reinterpret_cast<decltype(addresses->u1.Function)>(logged);
      // VirtualProtect fails without a place for the old protection, so the variable is reused for
      // it.
      VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, protection, &protection);
      return true;
    }
  }
  return false;
}

}  // namespace

// Returns how many imports were redirected, 8 when all were found. A second patch would keep the
// wrapper as its own original and make it call itself without end, hence the once flag; later
// calls return the first count.
int Install() {
  static int takenOver = 0;
  static std::once_flag once;
  std::call_once(once, [] {
    takenOver = TakeOver("InternetOpenW", &LoggedOpen, &original.open) +
                TakeOver("InternetConnectW", &LoggedConnect, &original.connect) +
                TakeOver("HttpOpenRequestW", &LoggedOpenRequest, &original.openRequest) +
                TakeOver("HttpSendRequestW", &LoggedSend, &original.send) +
                TakeOver("InternetReadFile", &LoggedRead, &original.read) +
                TakeOver("HttpQueryInfoW", &LoggedQuery, &original.query) +
                TakeOver("InternetSetOptionW", &LoggedSetOption, &original.setOption) +
                TakeOver("InternetCloseHandle", &LoggedClose, &original.close);
  });
  return takenOver;
}

// Leaves the patched imports alone but forgets handles still open, so their later use and closing
// go unrecorded.
void Start() {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.handles.clear();
  log.breaches.clear();
  log.throwFromNextRead = false;
}

// Call it after Start, which clears the flag. It stays set until a read on a recorded handle.
void ThrowFromNextRead() {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.throwFromNextRead = true;
}

std::vector<std::string> Breaches() {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.breaches;
}

int OpenHandles() {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  int open = 0;
  for (const auto& followed : log.handles) open += followed.second.open ? 1 : 0;
  return open;
}

}  // namespace wininet_call_log
