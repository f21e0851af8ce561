// "--take-pictures": the configuration window's pictures of pages, taken in
// a process of its own so that a page that hangs, crashes or grows without
// end costs the window nothing, and the pages load with the screen saver's
// own website data and confinement, as the saver would show them.
#pragma once

#include <istream>

namespace velune {

// How the taking ended.
inline constexpr int kPicturesTaken = 0;     // every address had its turn
inline constexpr int kPicturesNoFolder = 1;  // no folder to keep them in
inline constexpr int kPicturesPutOff = 75;   // a full-screen run is live (EX_TEMPFAIL)

// For each address of the input (one a line, see addresses_to_picture), in
// turn: a fresh picture is kept (unless `again`), else the page is loaded in
// a view off screen at the primary monitor's size and pictured
// kPictureAfterReady after it is ready (or at kPictureBound), scaled to
// picture_size and saved as its file in pictures_folder. One line a
// picture on the standard output (picture_taken_line, picture_failed_line).
// One taker at a time: a second waits for the first. None while a
// full-screen run of the saver is live: the taking stops with a line on
// the error stream and kPicturesPutOff.
int run_picture_taker(std::istream& input, bool again);

}  // namespace velune
