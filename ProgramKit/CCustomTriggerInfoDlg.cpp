#include "CCustomTriggerInfoDlg.h"

#include <utility>

namespace varkel::programs {

CCustomTriggerInfoDlg::CCustomTriggerInfoDlg(Variant variant, std::function<void*()> camera,
                                             QWidget* parent)
    : QDialog(parent), variant_(variant), camera_(std::move(camera))
{
    setWindowTitle(QStringLiteral("Custom Trigger Info"));
}

CCustomTriggerInfoDlg::~CCustomTriggerInfoDlg() = default;

} // namespace varkel::programs
