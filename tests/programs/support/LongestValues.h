// Realistic longest values of the edits that hold addresses, host names,
// ports and sizes, and the check that an edit shows its value whole.
#pragma once

#include <string>
#include <string_view>

class QLineEdit;
class QWidget;

namespace varkel::programtest {

// A host name of 64 characters, full addresses, five-digit ports and
// numbers, four-digit picture sizes.
inline constexpr std::string_view kLongestHost = "camera-00042.north-wing.building-17.campus-east.example-corp.org";
static_assert(kLongestHost.size() == 64);
inline constexpr const char* kHost = kLongestHost.data();
inline constexpr const char* kIPv4 = "255.255.255.255";
inline constexpr const char* kIPv6 = "2001:0db8:85a3:0000:0000:8a2e:0370:7334";
inline constexpr const char* kPort = "65535";
inline constexpr const char* kSize = "4096";
inline constexpr const char* kNumber = "99999";

// An edit of a dialog and the longest value it holds.
struct Filled {
    int id;
    const char* value;
};

// The room the edit's text has: the edit less its frame, its text margins
// and the two pixels the line edit keeps each side of the text.
int TextRoom(const QLineEdit* edit);

// Fills the line edit named `id` in the shown `dialog` with `value`. Empty
// when the edit holds the value cut to its maximum length and shows it whole
// (its text and the cursor after it); else what went wrong.
std::string LongestValueFault(QWidget* dialog, int id, const char* value);

} // namespace varkel::programtest
