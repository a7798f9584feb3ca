// Realistic longest values of what the programs show (addresses, host
// names, e-mail addresses, ports, sizes), and the checks that an edit, a
// list's column and a combo box show such a value whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class QAbstractItemView;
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
// An e-mail address of 40 characters.
inline constexpr std::string_view kLongestEmail = "night-shift.operators@yard-security.info";
static_assert(kLongestEmail.size() == 40);
inline constexpr const char* kEmail = kLongestEmail.data();
// An IPv4 range as the lists show it, and an IPv6 address at the width of a
// 30-byte record field (29 characters), alone and as a range.
inline constexpr const char* kIPv4Range = "255.255.255.255 - 255.255.255.255";
inline constexpr std::string_view kIPv6In30 = std::string_view(kIPv6).substr(0, 29);
inline constexpr const char* kIPv6In30Range = "2001:0db8:85a3:0000:0000:8a2e - 2001:0db8:85a3:0000:0000:8a2e";
static_assert(std::string_view(kIPv6In30Range).substr(0, 29) == kIPv6In30 &&
              std::string_view(kIPv6In30Range).substr(32) == kIPv6In30);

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

// A column of a list (a tree or table widget) and the longest value it
// shows.
struct Cell {
    int list;
    int column;
    const char* value;
};

// Puts the value into its column of the first row of the list (a row is
// added when there is none). Empty when the column is wide enough for it
// whole and lies inside the list's view without scrolling; else what went
// wrong.
std::string ColumnFault(QWidget* dialog, const Cell& cell);
// The same for a list without a number: `column` of `list`.
std::string ColumnFault(QAbstractItemView* list, int column, const char* value);

// Adds `value` (when not null) to the items of the combo box named `id`.
// Empty when the shown combo shows each of its items whole; else what went
// wrong.
std::string ComboFault(QWidget* dialog, int id, const char* value = nullptr);

// What a shown dialog holds at its longest: its edits' values, its lists'
// values, and the values the camera gives its combo boxes (every combo box
// is checked with the items it has, these added).
struct Longest {
    std::vector<Filled> edits;
    std::vector<Cell> cells;
    std::vector<Filled> choices;
};

// Gives the combo boxes the camera's choices, shows the dialog (laid out at
// its natural size), fills the edits and cells and checks each, and each
// combo box the dialog shows with its items: the faults found, empty when
// everything shows whole.
std::vector<std::string> LongestValueFaults(QWidget* dialog, const Longest& longest);

} // namespace varkel::programtest
