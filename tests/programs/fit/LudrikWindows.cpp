/*
 * Prepares the Ludrik windows for a test that opens them one by one. The simulated camera first
 * gets canned answers for the event pages, then an event handle is created on its address. The
 * result pairs each window's name with a function that builds the window when called. The handle
 * is returned as the context beside these functions, because the event list and offset dialogs
 * work on it.
 */
#include "ProgramWindows.h"

#include "Reply.h"
#include "SimCamera.h"
#include "VarkelCtrl.h"
#include "samples/Ludrik/CAboutDlg.h"
#include "samples/Ludrik/CAddEventNotifyDlg.h"
#include "samples/Ludrik/CAddEventSetupDlg.h"
#include "samples/Ludrik/CEventListDlg.h"
#include "samples/Ludrik/CLudrikDlg.h"
#include "samples/Ludrik/CSetOffsetDlg.h"

namespace varkel::programtest {

ProgramWindows LudrikWindows(varkel::test::SimCamera& camera)
{
    // The event pages: the event port, two events with their notifications,
    // the capture offsets.
    const std::string custom = "/cgi-bin/httpapi/custom.cgi";
    camera.Route("GET", custom + "?svc=portChange&action=gets", varkel::test::CgiReply({{"eventPortNum", "5000"}}));
    // The total counts rows, not events: event 1 has one row for email and one for FTP, event 2 a
    // single row with an empty notification name.
    camera.Route("GET", custom + "?svc=events&action=gets",
                 varkel::test::Reply::Text("total=3\r\n1;IO;1;front door;1;email;0;10\r\n"
                                           "1;IO;1;front door;2;FTP;1;20\r\n2;vmd;0;hall;0;;0;0\r\n"));
    camera.Route("GET", custom + "?svc=captureStreaming&action=gets",
                 varkel::test::Reply::Text("horzOffset0=10\r\nvertOffset0=-20\r\nhorzOffset1=30\r\n"
                                           "vertOffset1=40\r\nhorzOffset2=50\r\nvertOffset2=60\r\n"));
    // The event handle the setup dialogs work on.
    const std::shared_ptr<void> events(VARKEL_Event_CreateHandle(camera.address().c_str(), 80, "admin", "pw"),
                                       [](void* handle) {
                                           // A shared_ptr built with a deleter runs it for a null
                                           // pointer too, so a failed creation reaches this check.
                                           if (handle != nullptr)
                                               VARKEL_Event_DestroyHandle(handle);
                                       });
    // The raw copy captured below stays valid while the returned context lives.
    void* handle = events.get();
    return {events,
            {
                {"main window", [] { return std::make_unique<CLudrikDlg>(); }},
                {"About", [] { return std::make_unique<ludrik::CAboutDlg>(); }},
                {"Event List", [handle] { return std::make_unique<CEventListDlg>(handle); }},
                {"Capture Offset", [handle] { return std::make_unique<CSetOffsetDlg>(handle); }},
                {"Add Event", [] { return std::make_unique<CAddEventSetupDlg>(); }},
                {"Add Notification", [] { return std::make_unique<CAddEventNotifyDlg>(); }},
            }};
}

} // namespace varkel::programtest
