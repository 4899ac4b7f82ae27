// The plot tabs keep their options in the workspace as they are set, where the graphical
// report reads them; no other window asks the tabs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "core/progress.h"
#include "optics/ui/psf_tab.h"
#include "optics/ui/synthetic_tab.h"
#include "optics/ui/wavefront_tab.h"
#include "platform/scripted_dialogs.h"
#include "session/session.h"

namespace dirov::optics::ui {
namespace {

class PlotControls : public ::testing::Test {
  protected:
    // Finds a child by object name. A missing name is recorded as a failure, and the test goes on
    // with nullptr.
    template <class T>
    static T* child(QWidget& w, const char* name) {
        T* c = w.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    core::Workspace ws;
    // Declared after ws so the workspace exists before the session is built around it.
    session::Session session{ws};
    platform::ScriptedDialogs dialogs;
    core::NullProgress progress;
};

TEST_F(PlotControls, TabsWriteTheirOptionsIntoTheWorkspaceAsTheyChange) {
    WavefrontTab wavefront(session, dialogs, progress);
    PsfTab psf(session, dialogs, progress);
    SyntheticTab synthetic(session, dialogs, progress);
    // Each tab stores its controls at construction, so this holds only if every starting choice
    // matches the workspace's defaults.
    EXPECT_EQ(ws.plots, core::PlotControls{});  // the controls start where the workspace does

    child<QSlider>(wavefront, "SliderRelief")->setValue(7);
    EXPECT_EQ(ws.plots.wavefrontRelief, 7);
    EXPECT_EQ(wavefront.relief(), 7);

    // Index 1 of each group is its second option: "Grey scale" and "Unity".
    child<QRadioButton>(psf, "OptPsfShowAs1")->click();
    child<QRadioButton>(psf, "OptPsfNormalize1")->click();
    // Index 0 is "White" and "Solid", away from the starting "Black" and "Transparent", so each
    // call fires a change.
    child<QComboBox>(psf, "CmbPsfBackcolor")->setCurrentIndex(0);
    child<QComboBox>(psf, "CmbPsfPlot")->setCurrentIndex(0);
    EXPECT_EQ(ws.plots.psfShading, core::PsfShading::GreyScale);
    EXPECT_EQ(ws.plots.psfNormalize, core::PsfNormalize::Unity);
    EXPECT_TRUE(ws.plots.psfWhiteBack);
    EXPECT_TRUE(ws.plots.psfSolid);

    child<QCheckBox>(synthetic, "ChkArtRemove4")->click();
    child<QRadioButton>(synthetic, "OptArtGrid2")->click();
    // The scripted answer is set before the click whose colour dialog consumes it.
    dialogs.chooseColorAnswer(QColor(10, 20, 30));
    child<QPushButton>(synthetic, "CmdColor")->click();
    EXPECT_TRUE(ws.plots.synthetic.remove[4]);
    EXPECT_EQ(ws.plots.synthetic.ArtGridSize, 256);
    EXPECT_EQ(ws.plots.synthetic.drawingColor, (core::RgbColor{10, 20, 30}));
    // options() returns the workspace's copy, so the tab and the workspace must agree after every
    // store.
    EXPECT_EQ(synthetic.options(), ws.plots.synthetic);
}

}  // namespace
}  // namespace dirov::optics::ui
