/*
 * Ties a handler without a QObject parent to its item.
 */
#include "vornaitempropertyhandler.h"

VornaItemPropertyHandler::VornaItemPropertyHandler(VornaItemProperties* item) : KGamePropertyHandler(nullptr), mItem(item)
{
}

VornaItemPropertyHandler::~VornaItemPropertyHandler() = default;
