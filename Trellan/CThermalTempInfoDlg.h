// The measured temperatures of the whole thermal picture and of its ten
// regions, read again on "Load Info.".
#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;

class CThermalTempInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CThermalTempInfoDlg(QWidget* parent = nullptr);

private:
    struct Row {
        QLabel* valid = nullptr;
        QLabel* alarm = nullptr;
        std::array<QLineEdit*, 8> edits{};  // centre, min, max, average, min x, min y, max x, max y
    };

    // A failed read changes nothing and says nothing.
    void Load();

    std::array<Row, 11> rows_;  // the whole picture, then regions 0 to 9
};
