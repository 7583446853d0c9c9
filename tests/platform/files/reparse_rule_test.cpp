/*
 * Gives hand-made places to follows_reparse_point and compares its yes or no, without touching a
 * disk.
 */
#include "platform/files/reparse_rule.h"

#include <gtest/gtest.h>

namespace anscbbs {
namespace {

// The rule alone, on the places a walk could meet: no system makes reparse
// points for a test here.
TEST(ReparseRule, AnAdministratorsWalkFollowsOnlyLinksNobodyElseCouldPlant) {
  const Account admins = Account::administrators;
  const Account user = Account::running_user;
  const Account other = Account::other;
  struct Case {
    const char* label;
    ReparsePlace place;
    bool follows;
  };
  // A place lists the link's owner, its count of names, the folder's owner and whether others may
  // add to the folder. With one name the link's owner decides, so {admins, 1, other, true} is
  // followed. With more, the folder counts too, so {admins, 2, admins, true} is refused.
  const Case cases[] = {
      {"the administrators' link", {admins, 1, other, true}, true},
      {"the running user's link", {user, 1, other, true}, true},
      {"another account's link", {other, 1, admins, false}, false},
      {"another account's link in a closed folder", {other, 1, user, false}, false},
      {"a second name in the administrators' closed folder", {admins, 2, admins, false}, true},
      {"a second name in the user's closed folder", {user, 3, user, false}, true},
      {"a second name in a folder others may add to", {admins, 2, admins, true}, false},
      {"a second name in another account's folder", {admins, 2, other, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(follows_reparse_point(c.place), c.follows);
  }
}

}  // namespace
}  // namespace anscbbs
