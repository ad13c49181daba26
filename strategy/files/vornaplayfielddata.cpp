/*
 * Ties a playfield's lifetime to its registry entry: the constructor preloads the playfield and
 * takes over its identifier, and the destructor deletes it, even after a failed preload.
 */
#include "vornaplayfielddata.h"

#include "vndebug.h"
#include "vornaplayfield.h"
#include "vornaprofiling.h"

VornaPlayFieldData::VornaPlayFieldData(const QString& file, VornaPlayField* playField)
    : VornaDataObject(file), mPlayField(playField)
{
    if (mPlayField && mPlayField->preLoadPlayField(file)) {
        mId = mPlayField->identifier();
        if (!mId.isEmpty())
            return;
        VN_ERROR() << "no identifier in " << file << endl;
    } else {
        VN_ERROR() << "unable to load playField from " << file << endl;
    }
    mId = QString();
}

VornaPlayFieldData::~VornaPlayFieldData()
{
    delete mPlayField;
}

void* VornaPlayFieldData::pointer() const
{
    return mPlayField;
}

bool VornaPlayFieldData::load()
{
    // Nothing is left to read after the constructor; the start and stop pair merely records an
    // empty LoadPlayField interval.
    if (VornaProfiling* profiling = vnProfiling()) {
        profiling->start(LoadPlayField);
        profiling->stop(LoadPlayField, true);
    }
    return true;
}
