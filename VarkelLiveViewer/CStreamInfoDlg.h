// "Stream Info.": the codec, resolution and maximum frame rate of one of a
// camera's stream channels.
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>
#include <QMetaType>

class QComboBox;

Q_DECLARE_METATYPE(ST_VARKEL_STREAM_INFO)
Q_DECLARE_METATYPE(ST_VARKEL_RESOLUTION_INFO)

namespace viewer {

class CCameraItem;

class CStreamInfoDlg : public QDialog {
    Q_OBJECT
public:
    // `presetChannelId` names the channel selected at start.
    CStreamInfoDlg(CCameraItem* camera, uint32_t presetChannelId, QWidget* parent = nullptr);

private:
    void OnInitDialog();
    // The selected channel's settings into the codec, resolution and
    // frame-rate combos.
    void ShowSelectedStream();
    void OnOK();

    CCameraItem* camera_;
    uint32_t presetChannelId_;
    QComboBox* streams_;       // entries hold their channel's record
    QComboBox* codecs_;
    QComboBox* resolutions_;   // entries hold their resolution
    QComboBox* frameRates_;    // entries hold hundredths of a frame per second
};

} // namespace viewer
