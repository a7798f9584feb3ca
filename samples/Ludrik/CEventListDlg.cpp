#include "CEventListDlg.h"

CEventListDlg::CEventListDlg(void* eventHandle, QWidget* parent) : QDialog(parent), eventHandle_(eventHandle)
{
    setWindowTitle(QStringLiteral(" listed, added, changed and deleted.:Event Setup Info List"));
}

CEventListDlg::~CEventListDlg() = default;
