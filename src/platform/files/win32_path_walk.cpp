#include "platform/files/win32_path_walk.h"

#include <aclapi.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/files/reparse_rule.h"
#include "platform/win32_text.h"

namespace anscbbs {

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Where the components of path start, past its root ("C:\", "\\server\share\",
// "\" or nothing): the ends of the folders' prefixes to be looked at, and
// the path's own end.
std::vector<std::size_t> component_ends(const std::wstring& path) {
  std::size_t start = 0;
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    // A UNC path: the server and the share are the root.
    int separators = 0;
    for (start = 2; start < path.size() && separators < 2; ++start) {
      if (is_separator(path[start])) ++separators;
    }
  } else {
    if (path.size() >= 2 && path[1] == L':') start = 2;
    while (start < path.size() && is_separator(path[start])) ++start;
  }
  std::vector<std::size_t> ends;
  for (std::size_t at = start; at < path.size(); ++at) {
    if (is_separator(path[at]) && at > start && !is_separator(path[at - 1])) ends.push_back(at);
  }
  if (start < path.size() && !is_separator(path.back())) ends.push_back(path.size());
  return ends;
}

// The token's user, for the whole run.
const std::vector<unsigned char>& running_user_sid() {
  static const std::vector<unsigned char> sid = [] {
    std::vector<unsigned char> user;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return user;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
      const PSID found = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
      const DWORD length = GetLengthSid(found);
      const auto* bytes = static_cast<const unsigned char*>(found);
      user.assign(bytes, bytes + length);
    }
    CloseHandle(token);
    return user;
  }();
  return sid;
}

// The owner of an open object, and its access list when asked for.
struct Security {
  Account owner = Account::other;
  bool open_to_others = true;
};

Security security_of(HANDLE handle, bool with_list) {
  PSID owner = nullptr;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const SECURITY_INFORMATION wanted =
      OWNER_SECURITY_INFORMATION | (with_list ? DACL_SECURITY_INFORMATION : 0);
  Security security;
  if (GetSecurityInfo(handle, SE_FILE_OBJECT, wanted, &owner, nullptr, with_list ? &list : nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS) {
    return security;
  }
  const std::unique_ptr<void, LocalFreer> held(descriptor);
  security.owner = account_of(owner);
  security.open_to_others = with_list ? open_to_others(list) : true;
  return security;
}

bool is_followed_reparse_point(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return false;
  return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

// Opens an object of the path, held so that nobody can rename or delete it
// while the walk goes on: with itself, a reparse point itself, not what it
// leads to.
enum class Open { itself, followed };
UniqueHandle open_held(const std::wstring& path, Open open = Open::itself) {
  const DWORD flags =
      FILE_FLAG_BACKUP_SEMANTICS | (open == Open::itself ? FILE_FLAG_OPEN_REPARSE_POINT : DWORD{0});
  const HANDLE handle =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
  return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The folder a path's first component stands in.
UniqueHandle open_first_folder(const std::wstring& path, std::size_t first_end) {
  std::size_t root = first_end;
  while (root > 0 && !is_separator(path[root - 1]) && !(root == 2 && path[1] == L':')) --root;
  std::wstring folder = path.substr(0, root);
  if (folder.empty()) folder = L".";
  return open_held(folder, Open::followed);
}

// Whether a component is one of the reserved device names (CON, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9), with any extension and in any case: opening
// one to look at it would take the device (a serial line admits one user).
bool is_device_name(std::wstring_view component) {
  std::wstring base(component.substr(0, component.find(L'.')));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  for (wchar_t& c : base) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
  return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) &&
         base[3] >= L'1' && base[3] <= L'9';
}

// Looks at each component of path; throws RefusedLink for a reparse point
// the rule does not trust. held keeps what was looked at open until the
// path's own open is done.
void check_components(const std::wstring& path, std::vector<UniqueHandle>& held) {
  // The device namespace ("\\.\pipe\name", "\\.\COM10") holds the
  // system's own objects, and opening one to look at it would use it up.
  if (path.starts_with(L"\\\\.\\") || path.starts_with(L"//./")) return;
  const std::vector<std::size_t> ends = component_ends(path);
  if (ends.empty()) return;
  UniqueHandle folder = open_first_folder(path, ends.front());
  for (const std::size_t end : ends) {
    const std::size_t before = path.find_last_of(L"\\/:", end - 1);
    const std::size_t name_start = before == std::wstring::npos ? 0 : before + 1;
    if (is_device_name(std::wstring_view(path).substr(name_start, end - name_start))) break;
    UniqueHandle component = open_held(path.substr(0, end));
    // A component that is not there, or cannot be looked at, is left to the
    // open itself to report.
    if (!component) break;
    if (is_followed_reparse_point(component.get())) {
      BY_HANDLE_FILE_INFORMATION info{};
      const unsigned long names =
          GetFileInformationByHandle(component.get(), &info) ? info.nNumberOfLinks : 2;
      const Security link = security_of(component.get(), false);
      const Security place = folder ? security_of(folder.get(), true) : Security{};
      if (!follows_reparse_point({link.owner, names, place.owner, place.open_to_others})) {
        throw RefusedLink();
      }
    }
    if (folder) held.push_back(std::move(folder));
    // What follows is found in what the component leads to.
    folder = open_held(path.substr(0, end), Open::followed);
    held.push_back(std::move(component));
  }
  if (folder) held.push_back(std::move(folder));
}

}  // namespace

Account account_of(PSID sid) {
  if (sid == nullptr || !IsValidSid(sid)) return Account::other;
  if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid) || IsWellKnownSid(sid, WinLocalSystemSid)) {
    return Account::administrators;
  }
  const std::vector<unsigned char>& user = running_user_sid();
  if (!user.empty() && EqualSid(sid, const_cast<unsigned char*>(user.data()))) {
    return Account::running_user;
  }
  return Account::other;
}

bool open_to_others(const ACL* list) {
  if (list == nullptr) return true;
  constexpr DWORD changes = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | WRITE_DAC |
                            WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
  for (DWORD index = 0; index < list->AceCount; ++index) {
    void* entry = nullptr;
    if (!GetAce(const_cast<ACL*>(list), index, &entry)) return true;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) {
      continue;
    }
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if ((allowed->Mask & changes) == 0) continue;
    if (account_of(reinterpret_cast<PSID>(&allowed->SidStart)) == Account::other) return true;
  }
  return false;
}

bool runs_elevated() {
  static const bool elevated = [] {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool told =
        GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) != 0;
    CloseHandle(token);
    return told && elevation.TokenIsElevated != 0;
  }();
  return elevated;
}

HANDLE open_walked(std::string_view path, DWORD access, DWORD disposition, DWORD flags) {
  const std::wstring wide = wide_from_utf8(path);
  std::vector<UniqueHandle> held;
  if (runs_elevated()) check_components(wide, held);
  return CreateFileW(wide.c_str(), access, share_all, nullptr, disposition, flags, nullptr);
}

}  // namespace anscbbs
