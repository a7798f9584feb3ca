#include "CSetOffsetDlg.h"

CSetOffsetDlg::CSetOffsetDlg(void* eventHandle, QWidget* parent) : QDialog(parent), eventHandle_(eventHandle)
{
    setWindowTitle(QStringLiteral("Capture Image Offset Info"));
}

CSetOffsetDlg::~CSetOffsetDlg() = default;
