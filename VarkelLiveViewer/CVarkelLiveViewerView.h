// The live view: the tiles control and the four settings every viewer uses
// (streaming protocol, decode format, snapshot folder and format), changed
// from the main menu. Protocol and decode format reach running viewers only
// at Play All; the snapshot options are shared, so a change applies to every
// viewer's next snapshot.
#pragma once

#include "SnapshotOptions.h"

#include <QWidget>

#include <cstdint>

namespace viewer {

class CVarkelUITilesCtrl;

class CVarkelLiveViewerView : public QWidget {
    Q_OBJECT
public:
    explicit CVarkelLiveViewerView(QWidget* parent = nullptr);
    // Stops every viewer's stream before the tiles go.
    ~CVarkelLiveViewerView() override;

    CVarkelUITilesCtrl* Tiles() const { return tiles_; }

    int32_t Protocol() const { return protocol_; }
    int32_t DecodeFormat() const { return decodeFormat_; }
    uint32_t SnapshotFormat() const { return options_.Format(); }
    QString SnapshotFolder() const { return QString::fromStdString(options_.Folder()); }
    varkel::programs::SnapshotOptions& Snapshots() { return options_; }

    void SetProtocol(int32_t protocol) { protocol_ = protocol; }
    void SetDecodeFormat(int32_t format) { decodeFormat_ = format; }
    void SetSnapshotFormat(uint32_t format) { options_.SetFormat(format); }
    void SetSnapshotFolder(const QString& folder) { options_.SetFolder(folder.toStdString()); }

    void OnPlayAll();
    void OnStopAll();
    // Runs "Set SnapShot Path" with the current folder; OK takes its folder.
    void OnSnapShotPath();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int32_t protocol_ = 1;       // RTSP over TCP
    int32_t decodeFormat_ = 0;   // YUV 4:2:0
    varkel::programs::SnapshotOptions options_;
    CVarkelUITilesCtrl* tiles_ = nullptr;
};

} // namespace viewer
