// The control as designed: its constituents, their nesting and their design values.

#include "ombre/ombre.hpp"

namespace ombre {

Ombre::Ombre(host::Site& site) : host::UserControl(site, "Ombre") {
    // Windowless before windowed in each container, in design order.
    Image2 = &add<host::ImageControl>("Image2");
    Picture1 = &add<host::PictureBox>("Picture1");
    Picture2 = &add<host::PictureBox>("Picture2");
    Picture3 = &Picture1->add<host::PictureBox>("Picture3");
    Image1 = &Picture3->add<host::ImageControl>("Image1");
    Label1 = &Picture3->add<host::Label>("Label1");  // above Image1
    Shape1 = &Picture2->add<host::Shape>("Shape1");

    Move(0, 0, 3525, 1200);

    Image2->setStretch(true);
    Image2->Move(0, 0, 3525, 1200);

    // The gradient covers the whole surface: no borders; what is painted stays.
    Picture1->setBorderStyle(0);
    Picture1->setAutoRedraw(true);
    Picture1->setBackColor(0x000000FF);
    Picture1->Move(0, 0, 3525, 1200);

    Picture3->setBorderStyle(0);
    Picture3->setBackColor(0x0000FFFF);
    Picture3->Move(1763, 0, 3525, 1200);

    Image1->setStretch(true);
    Image1->Move(0, 0, 3525, 1200);

    Label1->setBackStyle(0);
    Label1->setForeColor(0);
    Label1->Move(0, 0, 3525, 1200);

    // Picture2 and Shape1 only hold colours (EndColor and BeginColor).
    Picture2->setBorderStyle(0);
    Picture2->setBackColor(0x0000FF00);
    Picture2->setVisible(false);
    Picture2->Move(0, 0, 255, 255);
    Shape1->setBackColor(0x000000FF);
    Shape1->setFillColor(0);
    Shape1->setFillStyle(1);
    Shape1->Move(0, 0, 255, 255);

    attachEventForwarding();
}

}  // namespace ombre
