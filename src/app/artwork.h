#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn at run time so nothing is copied from elsewhere.
namespace Artwork {

// Behind the child windows of the main window (1011 x 588).
QPixmap background();
// Behind the about box's text.
QPixmap aboutBackground(const QSize &size);
QIcon applicationIcon();

} // namespace Artwork
