#pragma once
// A camera: the eye, the point looked at and the up vector from which a 3-D
// view's modelview matrix is made. Plain object; its state is saved as
// attributes of an XML element. Every camera owns an auto camera that
// spreads scripted changes over a number of advance steps.
#include "vnmatrix.h"
#include "vnquaternion.h"
#include "vnvector3.h"

class QDomElement;
class VnAutoCamera;

class VnCamera
{
public:
    VnCamera();
    VnCamera(const VnCamera& other);
    VnCamera& operator=(const VnCamera& other);
    virtual ~VnCamera();

    virtual int cameraType() const { return 0; }
    virtual VnVector3& cameraPos();
    virtual VnVector3& up();
    virtual void setLookAt(const VnVector3& lookAt);
    virtual bool loadFromXML(const QDomElement& root);
    virtual bool saveAsXML(QDomElement& root);

    // Stores the three vectors as they are (eye, look-at, up).
    void setGluLookAt(const VnVector3& cameraPos, const VnVector3& lookAt, const VnVector3& up);
    void changeLookAt(const VnVector3& diff);
    const VnVector3& lookAt() const { return mLookAt; }

    VnMatrix rotationMatrix();
    VnQuaternion quaternion();
    // Loads the camera into the current context's modelview matrix.
    void applyCameraToScene();

    VnAutoCamera* autoCamera() const { return mAutoCamera; }
    void setAutoCamera(VnAutoCamera* camera);

    bool isChanged() const { return mChanged; }
    void setChanged(bool changed) { mChanged = changed; }

protected:
    // A missing or unreadable attribute counts as 0 and is reported.
    static float readXmlFloat(const QDomElement& root, const char* name, const char* signature);

    VnAutoCamera* mAutoCamera;
    VnVector3 mLookAt;
    VnVector3 mUp;
    VnVector3 mCameraPos;
    bool mChanged;
};
