/*
 * Hides a new page and registers it with its command frame; given a null frame, it logs an error
 * and stays unregistered.
 */
#include "vnunitdisplaybase.h"

#include "vndebug.h"
#include "vornacommandframebase.h"

VnUnitDisplayBase::VnUnitDisplayBase(VornaCommandFrameBase* cmdFrame, QWidget* parent)
    : QWidget(parent), mCommandFrame(cmdFrame)
{
    hide();
    if (!cmdFrame) {
        VN_ERROR(220) << "NULL cmdFrame" << endl;
        return;
    }
    cmdFrame->addUnitDisplay(this);
}

VnUnitDisplayBase::~VnUnitDisplayBase() = default;
