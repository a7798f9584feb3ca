#include "CPreviewStatic.h"

CPreviewStatic::CPreviewStatic(QWidget* parent) : FrameView(parent) {}

CPreviewStatic::~CPreviewStatic() = default;

void CPreviewStatic::Publish(const PreviewOverlay& overlay)
{
    std::lock_guard lock(overlayLock_);
    overlay_ = overlay;
}

PreviewOverlay CPreviewStatic::Published() const
{
    std::lock_guard lock(overlayLock_);
    return overlay_;
}

bool CPreviewStatic::StartStreaming()
{
    return true;
}

void CPreviewStatic::StopStreaming() {}
