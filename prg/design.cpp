// The control as designed: its constituents, their nesting and their design values.

#include "prg/prg.hpp"

namespace prg {

Prg::Prg(host::Site& site) : host::UserControl(site, "Prg") {
    Back3DIn = &add<host::Label>("Back3DIn");
    BorderShape = &add<host::Shape>("BorderShape");
    EndColorShape = &add<host::Shape>("EndColorShape");
    BegColorShape = &add<host::Shape>("BegColorShape");
    Back3DOut = &add<host::CheckBox>("Back3DOut");
    ProgressPic = &add<host::PictureBox>("ProgressPic");
    ProgLbl = &ProgressPic->add<host::Label>("ProgLbl");
    CaptionLbl = &ProgressPic->add<host::Label>("CaptionLbl");  // above the cover

    Move(0, 0, 4215, 780);

    // The layers start in the look of BorderRaised3D, the style of a new control, so nothing
    // changes when the style is first applied: both 3D panels shown, the outline hidden, the
    // progress area with its sunken edge, the raised panel in the border colour.
    Back3DIn->setBorderStyle(1);
    Back3DIn->Move(10, 10, 4195, 760);
    Back3DOut->setBackColor(0x80000007);
    Back3DOut->Move(40, 40, 4145, 710);
    BorderShape->setBorderColor(0x80000007);
    BorderShape->setVisible(false);
    BorderShape->Move(80, 80, 4065, 630);

    // The progress area keeps what is painted into it. Its interior is the 512 by 512 scale of
    // the cover, the caption and the gradient bands from the start: a saved control paints its
    // gradient while loading, before the container first sizes it.
    ProgressPic->setBorderStyle(1);
    ProgressPic->setAutoRedraw(true);
    ProgressPic->setBackColor(0x00800000);
    ProgressPic->Move(90, 90, 4035, 600);
    laidOutPicture_ = {ProgressPic->Width(), ProgressPic->Height()};
    ProgressPic->setScaleWidth(512);
    ProgressPic->setScaleHeight(512);

    ProgLbl->setBackStyle(1);
    ProgLbl->setBackColor(0x8000000F);
    ProgLbl->Move(0, 0, 512, 512);

    CaptionLbl->setBackStyle(0);
    CaptionLbl->setAutoSize(true);
    CaptionLbl->setForeColor(0x80000012);
    CaptionLbl->setFont(std::make_shared<host::Font>("MS Sans Serif", 8.25, true, 204));
    CaptionLbl->setCaption("0%");

    // The two colour holders are never shown.
    EndColorShape->setFillStyle(0);
    EndColorShape->setFillColor(0x000000FF);
    EndColorShape->setVisible(false);
    EndColorShape->Move(0, 480, 255, 255);
    BegColorShape->setFillStyle(0);
    BegColorShape->setFillColor(0x00000080);
    BegColorShape->setVisible(false);
    BegColorShape->Move(360, 480, 255, 255);
}

}  // namespace prg
