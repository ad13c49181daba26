#include "vnunitdisplaybase.h"

#include "vndebug.h"
#include "vornacommandframebase.h"

VnUnitDisplayBase::VnUnitDisplayBase(VornaCommandFrameBase* cmdFrame, QWidget* parent)
    : QWidget(parent), mCommandFrame(cmdFrame)
{
    hide();
    if (!cmdFrame) {
        vnError(220) << "[" << Q_FUNC_INFO << "] " << "NULL cmdFrame" << endl;
        return;
    }
    cmdFrame->addUnitDisplay(this);
}

VnUnitDisplayBase::~VnUnitDisplayBase() = default;
