// What the rendering choice costs at start on the display of $DISPLAY, as a
// run pays it: each try in a fresh process, timed once GTK has opened the
// display. Beside it, for comparison, what asking GL for its renderer
// through EGL would cost (it loads the GL driver). Medians, then the choice
// a run would make here.
//   rendering_check [tries]
#include <X11/Xlib.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gtk/gtk.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics_x11.h"
#include "platform/window_services.h"

namespace {

struct Try {
  double choice_ms = 0;
  double gl_renderer_ms = 0;
  char gl_renderer[128] = {};
};

template <typename Step>
double time_ms(const Step& step) {
  const auto started = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
      .count();
}

// GL_RENDERER of an OpenGL ES context through EGL on a connection of its
// own, or "no GL".
std::string gl_renderer() {
  std::string name = "no GL";
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return name;
  EGLDisplay egl = eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_EXT, display, nullptr);
  EGLint major = 0;
  EGLint minor = 0;
  if (egl != EGL_NO_DISPLAY && eglInitialize(egl, &major, &minor) != EGL_FALSE) {
    const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglBindAPI(EGL_OPENGL_ES_API);
    if (eglChooseConfig(egl, config_attributes, &config, 1, &count) != EGL_FALSE && count > 0) {
      EGLContext context = eglCreateContext(egl, config, EGL_NO_CONTEXT, context_attributes);
      if (context != EGL_NO_CONTEXT &&
          eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_FALSE) {
        name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
      if (context != EGL_NO_CONTEXT) eglDestroyContext(egl, context);
    }
    eglTerminate(egl);
  }
  XCloseDisplay(display);
  return name;
}

// One try in a child process; false when it failed.
bool fresh_try(Try& result) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    if (gtk_init_check(nullptr, nullptr) == FALSE) _exit(2);
    Try measured;
    measured.choice_ms = time_ms([] { velune::platform::rendering(); });
    std::string name;
    measured.gl_renderer_ms = time_ms([&name] { name = gl_renderer(); });
    name.copy(measured.gl_renderer, sizeof measured.gl_renderer - 1);
    _exit(write(ends[1], &measured, sizeof measured) == sizeof measured ? 0 : 1);
  }
  close(ends[1]);
  const bool read_all = child > 0 && read(ends[0], &result, sizeof result) == sizeof result;
  close(ends[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return read_all;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int tries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::vector<double> choices;
  std::vector<double> renderers;
  Try last;
  for (int i = 0; i < tries; ++i) {
    if (!fresh_try(last)) continue;
    choices.push_back(last.choice_ms);
    renderers.push_back(last.gl_renderer_ms);
  }
  if (choices.empty() || gtk_init_check(nullptr, nullptr) == FALSE) {
    std::fputs("rendering_check: no display\n", stderr);
    return 2;
  }
  std::printf(
      "Rendering choice at start, median of %zu fresh processes: %.2f ms (X server extensions);"
      " asking GL for its renderer instead would cost %.1f ms (%s)\n",
      choices.size(), median(choices), median(renderers), last.gl_renderer);
  std::printf("Chosen for this display: %s\n",
              velune::platform::rendering() == velune::platform::Rendering::gpu
                  ? "GPU compositing"
                  : "software painting");
  return 0;
}
