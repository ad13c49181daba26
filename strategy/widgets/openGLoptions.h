/*
 * Declares the page that OptionsDialog adds as its OpenGL tab, in the game and in the editor.
 * Through OptionsWidget the dialog calls load(), apply() and setDefaults() without knowing the
 * concrete page. A changed ground renderer leaves by signal, which the dialog passes on under the
 * same name.
 */
#pragma once
// The "OpenGL" page: rendering presets, redraw interval, texture filters and
// mipmaps, light, materials, selection boxes, level of detail, the ground
// renderer and the depth-buffer workaround.
#include "optionswidget.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class VnIntNumInput;

// QWidget has to stay the first base, since moc expects the QObject-derived class there;
// OptionsWidget is not a QObject.
class OpenGLOptions : public QWidget, public OptionsWidget
{
    Q_OBJECT
public:
    // The values are not list positions: they are 0, 100 and 10 in declaration order.
    // indexToRenderingSpeed() and renderingSpeedToIndex() exist for the step between such a value
    // and an index, so do not pass one for the other.
    enum RenderingSpeed { Defaults = 0, HighestQuality = 100, LowestQuality = 10 };

    explicit OpenGLOptions(QWidget* parent = nullptr);

    void load() override;
    void apply() override;
    void setDefaults() override;

    static int indexToRenderingSpeed(int index);
    static int renderingSpeedToIndex(int speed);
    void setRenderingSpeed(int speed);
    int renderingSpeed() const;

    void setUpdateInterval(int ms);
    void setMagnificationFilter(int f);
    int magnificationFilter() const;
    void setMinificationFilter(int f);
    int minificationFilter() const;
    void setMipmapMinificationFilter(int f);
    int mipmapMinificationFilter() const;
    void setAlignSelectionBoxes(bool align);
    void setUseLOD(bool use);
    bool useLOD() const;
    void setDefaultLOD(unsigned int lod);
    unsigned int defaultLOD() const;

Q_SIGNALS:
    void signalGroundRendererChanged(int);

protected Q_SLOTS:
    void slotRenderingSpeedChanged(int index);
    void slotEnableATIDepthWorkaround(bool enable);
    void slotATIDepthWorkaroundDefaultValue();
    void slotShowDetails(bool show);

private:
    QComboBox* mRenderingSpeed;
    QCheckBox* mAlignSelectionBoxes;
    QCheckBox* mEnableATIDepthWorkaround;
    QLineEdit* mATIDepthWorkaroundValue;
    QPushButton* mShowDetails;
    QWidget* mDetails;
    VnIntNumInput* mUpdateInterval;
    QCheckBox* mModelTexturesMipmaps;
    QComboBox* mMagnificationFilter;
    QComboBox* mMinificationFilter;
    QComboBox* mMipmapMinificationFilter;
    QCheckBox* mEnableLight;
    QCheckBox* mEnableMaterials;
    QComboBox* mGroundRenderer;
    QCheckBox* mUseLOD;
    QComboBox* mDefaultLOD;
};
