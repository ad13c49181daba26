#pragma once
// A small GL view of one camera's orientation: a white cube at the centre,
// two unit circles turned by the camera's rotation and a green cube for the
// camera. Dragging horizontally swings the camera about the world origin,
// about its own X axis with the left button and its own Y axis with the right.
#include "vornaglwidget.h"

class VnCamera;
class VnMouseMoveTracker;
class VnVector3;

// Swings a camera about the world origin by angleX degrees about its own X
// axis and angleY about its own Y axis; gives its new position, look-at
// point and up vector. The orbiter and the model preview turn alike.
void vnOrbitCamera(VnCamera* camera, float angleX, float angleY, VnVector3* pos, VnVector3* lookAt, VnVector3* up);

class VnOrbiterWidget : public VornaGLWidget
{
    Q_OBJECT
public:
    explicit VnOrbiterWidget(QWidget* parent = nullptr);
    ~VnOrbiterWidget() override;

    void setCamera(VnCamera* camera);
    VnCamera* camera() const { return mCamera; }
    void updateOrbiterPosition(const VnVector3& cameraPos, const VnVector3& lookAt, const VnVector3& up);

Q_SIGNALS:
    void signalChanged(VnCamera* camera);

protected:
    void paintGL() override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    VnCamera* mCamera;
    VnMouseMoveTracker* mTracker;
};
