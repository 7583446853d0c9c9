/*
 * Checks how the path walk tells accounts apart, how it judges an access list, and what it opens.
 * The first two tests build their identifiers as byte vectors through two helpers, which return an
 * empty vector on failure, so they assert that an identifier is there before they use it. The
 * access lists are made in memory and belong to no folder, while the last test opens real paths of
 * the machine and closes each handle it gets.
 */
#include "platform/files/win32_path_walk.h"

#include <gtest/gtest.h>

#include <vector>

namespace anscbbs {
namespace {

// A well-known account's security identifier.
std::vector<unsigned char> well_known(WELL_KNOWN_SID_TYPE type) {
  std::vector<unsigned char> sid(SECURITY_MAX_SID_SIZE);
  DWORD size = static_cast<DWORD>(sid.size());
  if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) return {};
  // The call has put the length it used into size, so the vector is cut from the largest possible
  // identifier down to this one.
  sid.resize(size);
  return sid;
}

// Reads the identifier out of the process's own token. The first query has no buffer and is there
// only to learn the size; the second fills a buffer of that size. The result stays empty when the
// token cannot be opened or read.
std::vector<unsigned char> running_user() {
  std::vector<unsigned char> sid;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return sid;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    const PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const auto* bytes = static_cast<const unsigned char*>(user);
    // User.Sid points into buffer, which ends with this function, so the bytes are copied out.
    sid.assign(bytes, bytes + GetLengthSid(user));
  }
  CloseHandle(token);
  return sid;
}

TEST(Win32PathWalk, AccountsAreTheAdministratorsTheRunningUserOrOthers) {
  struct Case {
    const char* label;
    std::vector<unsigned char> sid;
    Account account;
  };
  const Case cases[] = {
      {"Administrators", well_known(WinBuiltinAdministratorsSid), Account::administrators},
      {"the system", well_known(WinLocalSystemSid), Account::administrators},
      {"the running user", running_user(), Account::running_user},
      {"Everyone", well_known(WinWorldSid), Account::other},
      {"Users", well_known(WinBuiltinUsersSid), Account::other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_FALSE(c.sid.empty());
    EXPECT_EQ(account_of(const_cast<unsigned char*>(c.sid.data())), c.account);
  }
  EXPECT_EQ(account_of(nullptr), Account::other);
}

// An access list of one entry each: what it grants, to whom, and whether it
// is the folder's own or only passed on to its entries.
TEST(Win32PathWalk, AFolderIsOpenToOthersWhenItsListLetsThemAddEntries) {
  struct Case {
    const char* label;
    WELL_KNOWN_SID_TYPE account;
    DWORD granted;
    BYTE flags;
    bool open;
  };
  const Case cases[] = {
      {"Everyone may add files", WinWorldSid, FILE_ADD_FILE, 0, true},
      {"Users may add folders", WinBuiltinUsersSid, FILE_ADD_SUBDIRECTORY, 0, true},
      {"Users may delete entries", WinBuiltinUsersSid, FILE_DELETE_CHILD, 0, true},
      {"Everyone may change the list", WinWorldSid, WRITE_DAC, 0, true},
      {"Everyone may do anything", WinWorldSid, GENERIC_ALL, 0, true},
      {"Everyone may read", WinWorldSid, FILE_GENERIC_READ | FILE_TRAVERSE, 0, false},
      {"Administrators may do anything", WinBuiltinAdministratorsSid, GENERIC_ALL, 0, false},
      {"the system may add files", WinLocalSystemSid, FILE_ADD_FILE, 0, false},
      {"passed on to the entries only", WinWorldSid, FILE_ADD_FILE,
       INHERIT_ONLY_ACE | OBJECT_INHERIT_ACE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<unsigned char> sid = well_known(c.account);
    ASSERT_FALSE(sid.empty());
    std::vector<unsigned char> memory(1024);
    auto* list = reinterpret_cast<ACL*>(memory.data());
    // The list may fill the whole 1024 bytes. The largest entry needs far less: an 8-byte list
    // header, 8 bytes of entry header and mask, and at most 68 bytes of identifier.
    ASSERT_TRUE(InitializeAcl(list, static_cast<DWORD>(memory.size()), ACL_REVISION));
    ASSERT_TRUE(AddAccessAllowedAceEx(list, ACL_REVISION, c.flags, c.granted, sid.data()));
    EXPECT_EQ(open_to_others(list), c.open);
  }
  EXPECT_TRUE(open_to_others(nullptr)) << "no list lets everyone";
}

// Run elevated, the walk looks at every component of an ordinary path and
// opens it as the system would; a path that ends in a device name is left
// to the system, which opens the device.
TEST(Win32PathWalk, OrdinaryPathsAndDevicesOpenAsTheSystemOpensThem) {
  struct Case {
    const char* path;
    bool opens;
  };
  const Case cases[] = {
      {"C:\\windows\\system32\\kernel32.dll", true},
      {"C:/windows/system32", true},
      {"C:\\windows\\missing\\x.txt", false},
      {"NUL", true},
      {"C:\\windows\\NUL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Without FILE_FLAG_BACKUP_SEMANTICS the system opens no handle to a folder, and the system32
    // row would fail. Asking for the attributes alone keeps the rights needed small.
    const HANDLE opened =
        open_walked(c.path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    EXPECT_EQ(opened != INVALID_HANDLE_VALUE, c.opens);
    if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
  }
}

}  // namespace
}  // namespace anscbbs
