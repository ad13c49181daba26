/*
 * Checks width, then height, and logs the first that is zero under the name of the calling method.
 */
#include "vnmapcornerarray.h"

#include "vndebug.h"

bool VnMapCornerArray::checkDimensions(const char* caller) const
{
    if (width() == 0) {
        VN_LINE_IN(vnError(), caller) << "width()==0" << endl;
        return false;
    }
    if (height() == 0) {
        VN_LINE_IN(vnError(), caller) << "height()==0" << endl;
        return false;
    }
    return true;
}
