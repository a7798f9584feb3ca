// Line edits and list columns sized from the font metrics of the longest
// value they hold, so that every value can be read whole before it is saved.
#pragma once

#include <QStringList>

class QAbstractItemView;
class QAbstractScrollArea;
class QLineEdit;

namespace varkel::programs {

// Characters an edit widens to at most, so a dialog still fits a small
// screen.
constexpr int kWidestEditCharacters = 64;

// The widest texts of their kind (digits are the widest figures of decimal
// and hexadecimal texts): an IPv4 and a full IPv6 address, an IPv6 address
// as a 30-byte record field holds it (29 characters), and a range of those
// as the lists show it.
inline constexpr const char* kWidestIPv4 = "000.000.000.000";
inline constexpr const char* kWidestIPv6 = "0000:0000:0000:0000:0000:0000:0000:0000";
inline constexpr const char* kWidestIPv6In30 = "0000:0000:0000:0000:0000:0000";
inline constexpr const char* kWidestIPv6In30Range = "0000:0000:0000:0000:0000:0000 - 0000:0000:0000:0000:0000:0000";
// Digits of the widest port (65535).
constexpr int kPortDigits = 5;
// Characters of the longest e-mail address an edit shows whole.
constexpr int kEmailCharacters = 40;
// Characters of the longest host name an edit shows whole.
constexpr int kHostNameCharacters = 64;
// Characters of the longest model name cameras report.
constexpr int kModelNameCharacters = 16;

// The edit's width that shows `text` whole: the style's frame, the text
// margins and the cursor included.
int WidthToShow(const QLineEdit* edit, const QString& text);

// Makes the edit at least as wide as its current text (at most
// kWidestEditCharacters digits wide).
void WidenToText(QLineEdit* edit);
// Makes the edit at least wide enough for `widest`, cut to the edit's
// maximum length (what it can hold).
void WidenToValue(QLineEdit* edit, const char* widest);
// Makes the edit at least `characters` digits wide, at most its maximum
// length.
void WidenToCharacters(QLineEdit* edit, int characters);
// Makes a number edit exactly `characters` digits wide: its widest value
// shows whole and the edit takes no more room.
void FitToCharacters(QLineEdit* edit, int characters);

// A text as wide as any of `characters` characters a camera gives (that
// many digits).
QString WidestText(int characters);

// The width a cell of the list (a tree or table view) needs to show `text`
// whole: the style's margins and a table's grid line included, and the
// list's image beside the text when `withImage`; in bold when `bold`.
int CellWidthToShow(const QAbstractItemView* list, const QString& text, bool bold = false, bool withImage = false);
// The width of the list (or text box) that shows `columns` pixels of
// columns (or text) whole beside its vertical scroll bar: its frame and the
// scroll bar added.
int ListWidthFor(const QAbstractScrollArea* list, int columns);
// Makes each column of the list at least as wide as its title and its
// widest value (`widest`, one a column in order; empty for the title
// alone), and the list at least wide enough to show every column beside its
// vertical scroll bar, so no value hides behind a horizontal one.
void WidenColumnsToValues(QAbstractItemView* list, const QStringList& widest);

} // namespace varkel::programs
