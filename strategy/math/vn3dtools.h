#pragma once
// Static 3-D helpers: degree conversion, the game's compass angle, frustum
// tests, window <-> world mapping with the y axis flipped (window y counts
// downwards), the depth read-back workaround, GL errors and blend names.

#include "vnmatrix.h"

#include <QPoint>

class QString;
class VnVector3;

class Vn3dTools
{
public:
    Vn3dTools() = delete;

    static float deg2rad(float degrees);
    static float rad2deg(float radians);

    // 0 points towards -y, 90 towards +x, 180 towards +y, 270 towards -x.
    static float rotationToPoint(float x, float y);
    static void pointByRotation(float* x, float* y, float rotation, float radius);

    // frustum: six planes (a, b, c, d), the near plane last.
    static float sphereInFrustum(const float* frustum, const VnVector3& pos, float radius);
    static int sphereCompleteInFrustum(const float* frustum, const VnVector3& pos, float radius);

    static bool vnProject(const VnMatrix& modelview, const VnMatrix& projection, const int* viewport,
                          float x, float y, float z, QPoint* pos)
    {
        const VnVector4 v(x, y, z, 1.0f);
        VnVector4 v1;
        VnVector4 v2;
        modelview.transform(&v1, &v);
        projection.transform(&v2, &v1);
        if (v2.w() == 0.0f) {
            reportProjectionAtInfinity();
            return false;
        }
        const float ndcX = v2.x() / v2.w();
        const float ndcY = v2.y() / v2.w();
        const int winX = (int)(viewport[0] + viewport[2] * (ndcX + 1.0f) * 0.5f);
        const int winY = (int)(viewport[1] + viewport[3] * (ndcY + 1.0f) * 0.5f);
        pos->setX(winX);
        pos->setY(viewport[3] - winY);
        return true;
    }
    // z == -1 reads the depth buffer under pos.
    static bool vnUnProject(const VnMatrix& modelview, const VnMatrix& projection, const int* viewport,
                            const QPoint& pos, VnVector3* result, float z = -1.0f);
    static bool mapCoordinates(const VnMatrix& modelview, const VnMatrix& projection, const int* viewport,
                               const QPoint& pos, float* posX, float* posY, float* posZ,
                               bool useRealDepth = true);
    static bool mapDistance(const VnMatrix& modelview, const VnMatrix& projection, const int* viewport,
                            int windx, int windy, float* dx, float* dy);

    static void enableReadDepthBufferWorkaround(float value);
    static void disableReadDepthBufferWorkaround();

    static bool checkError(unsigned int* error = nullptr, QString* errorString = nullptr,
                           QString* errorName = nullptr);
    static unsigned int string2GLBlendFunc(const QString& name);

private:
    static float readDepth(int x, int y);
    static void reportProjectionAtInfinity();
};
