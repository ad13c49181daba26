#include "vnproductionqueue.h"

// Units do not carry their plugins yet, so no unit reports a production
// plugin; the command frame then offers its actions without queue state.
bool VnProductionQueue::read(Unit* factory, VnProductionQueue* queue)
{
    Q_UNUSED(factory);
    Q_UNUSED(queue);
    return false;
}
