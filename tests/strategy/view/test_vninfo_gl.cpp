/*
 * Runs VnInfo::update() inside a live QGLWidget context on a real X display and compares the
 * OpenGL, GLX, X and libGL entries it fills with what the test display should give. The root
 * prefix and PATH are process-wide, so both are changed just for the update and put back before
 * the results are read.
 */
#include "vninfo.h"

#include "harness/tempdir.h"

#include <QGLWidget>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

TEST(VnInfoGL, UpdateInAViewsContextFillsGlAndX)
{
    // ldd is started by its full path, so an empty PATH does not matter.
    vntest::TempDir root;
    root.write("usr/lib/placeholder", "");
    root.write("usr/bin/placeholder", "");
    // canonicalFilePath() gives an empty string for a missing file, so a host without this library
    // stops at the assert.
    const QString libGL = QFileInfo(QStringLiteral("/usr/lib/x86_64-linux-gnu/libGL.so.1")).canonicalFilePath();
    ASSERT_FALSE(libGL.isEmpty());
    ASSERT_TRUE(QFile::copy(libGL, QString::fromStdString(root.file("usr/lib/libGL.so"))));
    ASSERT_EQ(symlink("/usr/bin/ldd", root.file("usr/bin/ldd").c_str()), 0);
    VnInfo::setRootPrefix(QString::fromStdString(root.path()));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "");

    QGLWidget widget;
    widget.resize(64, 64);
    widget.show();
    // OpenGL string queries need a current context, so this comes before update().
    widget.makeCurrent();
    VnInfo info;
    info.update(&widget);

    qputenv("PATH", path);
    VnInfo::setRootPrefix(QString());

    EXPECT_EQ(info.getInt(VnInfo::HaveOpenGLInformation), 1);
    EXPECT_EQ(info.getInt(VnInfo::HaveXInformation), 1);
    // llvmpipe is Mesa's software renderer, so the test expects a display that uses it.
    EXPECT_TRUE(info.getString(VnInfo::OpenGLRendererString).contains(QStringLiteral("llvmpipe")));
    EXPECT_TRUE(info.getString(VnInfo::OpenGLVersionString).contains(QStringLiteral("Mesa")));
    EXPECT_FALSE(info.openGLExtensions().isEmpty());
    EXPECT_TRUE(info.getString(VnInfo::GLXClientVendorString).contains(QStringLiteral("Mesa")));
    EXPECT_FALSE(info.glXServerExtensions().isEmpty());
    int major = 0;
    int minor = 0;
    info.glXVersion(&major, &minor);
    EXPECT_EQ(major, 1);
    EXPECT_GE(minor, 2);
    EXPECT_EQ(info.getInt(VnInfo::XScreenWidthPixels), 1280);
    EXPECT_EQ(info.getInt(VnInfo::XScreenHeightPixels), 1024);
    EXPECT_EQ(info.getString(VnInfo::XDisplayName), QString::fromLocal8Bit(qgetenv("DISPLAY")));
    EXPECT_TRUE(info.getString(VnInfo::XExtensionsString).split(QLatin1Char('\n')).contains(QStringLiteral("GLX")));
    EXPECT_EQ(info.getInt(VnInfo::LibGLDependsOnLibGLcore), 0);
    // update() stored this path, so it keeps the temporary prefix after the reset.
    EXPECT_EQ(info.getString(VnInfo::HaveLibGLSo), QString::fromStdString(root.file("usr/lib/libGL.so")));
}
