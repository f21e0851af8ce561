#include "host/process_exit.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "host/website_data.h"

namespace velune {

void quit_process_now() {
  finish_website_data();
  std::cout.flush();
  std::fflush(stdout);
  // _exit: no destructor or atexit handler may tear the web view down first.
  _exit(0);
}

}  // namespace velune
