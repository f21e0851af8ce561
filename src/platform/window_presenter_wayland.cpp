#include "platform/window_presenter_wayland.h"

#include <gdk/gdkwayland.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/wayland_globals.h"

namespace velune::platform::wayland {

namespace {

constexpr const char* kPresenterKey = "velune-presenter";

// A compositor holds the buffer it shows and may still read the one
// before; a third lets the next frame be drawn meanwhile.
constexpr std::size_t kMostBuffers = 3;

struct RegionFree {
  void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};
using Region = std::unique_ptr<cairo_region_t, RegionFree>;

struct Presenter;

// One buffer of shared memory, drawn into through cairo.
struct Buffer {
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() {
    if (image != nullptr) cairo_surface_destroy(image);
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (memory != MAP_FAILED) ::munmap(memory, size);
  }

  Presenter* owner = nullptr;
  wl_buffer* buffer = nullptr;
  void* memory = MAP_FAILED;
  std::size_t size = 0;
  cairo_surface_t* image = nullptr;
  int width = 0;  // in the buffer's pixels
  int height = 0;
  int scale = 1;
  bool opaque = true;  // no alpha channel
  bool busy = false;   // the compositor has it
  // What it lacks of the window's picture, in the window's coordinates.
  Region stale{cairo_region_create()};
};

struct Presenter {
  Presenter() = default;
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;
  ~Presenter();

  GtkWidget* window = nullptr;  // not owned: the presenter goes with it
  GdkWindow* gdk_window = nullptr;
  GdkFrameClock* clock = nullptr;
  gulong before_paint = 0;
  gulong after_paint = 0;
  wl_surface* surface = nullptr;  // the subsurface's own
  wl_subsurface* subsurface = nullptr;
  std::vector<std::unique_ptr<Buffer>> buffers;
  bool attached = false;       // one of the buffers shows
  bool gdk_painting = false;   // GDK is drawing the window's surface, in its frame
  int gdk_width = 0;           // the size GDK drew the window's surface at since it was
  int gdk_height = 0;          // mapped (0: not yet)
  bool frozen = false;         // GDK draws the window's surface no more
  bool commit_parent = false;  // the window's surface has state of its own to commit
};

Presenter* presenter_of(GdkWindow* window) {
  return static_cast<Presenter*>(g_object_get_data(G_OBJECT(window), kPresenterKey));
}

void request_frame(Presenter& presenter) {
  if (presenter.clock != nullptr) {
    gdk_frame_clock_request_phase(presenter.clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
  }
}

void mark_stale(Presenter& presenter, const cairo_region_t* region) {
  for (const auto& buffer : presenter.buffers) cairo_region_union(buffer->stale.get(), region);
}

void on_buffer_released(void* data, wl_buffer*) {
  auto* buffer = static_cast<Buffer*>(data);
  buffer->busy = false;
  request_frame(*buffer->owner);
}

constexpr wl_buffer_listener kBufferListener{&on_buffer_released};

// A buffer for the window at its size and scale, all of it stale; null
// when the memory cannot be had.
std::unique_ptr<Buffer> new_buffer(Presenter& presenter, int width, int height, int scale,
                                   bool opaque) {
  wl_shm* shm = globals(gdk_window_get_display(presenter.gdk_window)).shm;
  if (shm == nullptr) return nullptr;
  auto made = std::make_unique<Buffer>();
  made->owner = &presenter;
  made->width = width * scale;
  made->height = height * scale;
  made->scale = scale;
  made->opaque = opaque;
  const int stride = made->width * 4;
  made->size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(made->height);
  const int memory = ::memfd_create("velune-frame", MFD_CLOEXEC);
  if (memory < 0) return nullptr;
  if (::ftruncate(memory, static_cast<off_t>(made->size)) != 0) {
    ::close(memory);
    return nullptr;
  }
  made->memory = ::mmap(nullptr, made->size, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  if (made->memory == MAP_FAILED) {
    ::close(memory);
    return nullptr;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, memory, static_cast<std::int32_t>(made->size));
  made->buffer =
      wl_shm_pool_create_buffer(pool, 0, made->width, made->height, stride,
                                opaque ? WL_SHM_FORMAT_XRGB8888 : WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);  // the buffer keeps what it needs
  ::close(memory);
  wl_buffer_add_listener(made->buffer, &kBufferListener, made.get());
  made->image = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(made->memory), opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
      made->width, made->height, stride);
  cairo_surface_set_device_scale(made->image, scale, scale);
  const cairo_rectangle_int_t all{0, 0, width, height};
  cairo_region_union_rectangle(made->stale.get(), &all);
  return made;
}

// A buffer that the compositor does not hold, of the window's size, scale
// and kind; made when there is none and room for one.
Buffer* free_buffer(Presenter& presenter, int width, int height, int scale, bool opaque) {
  auto& buffers = presenter.buffers;
  // One of another size or kind is of no more use.
  const auto fits = [&](const Buffer& buffer) {
    return buffer.width == width * scale && buffer.height == height * scale &&
           buffer.scale == scale && buffer.opaque == opaque;
  };
  std::erase_if(buffers, [&](const std::unique_ptr<Buffer>& buffer) {
    return !buffer->busy && !fits(*buffer);
  });
  for (const auto& buffer : buffers) {
    if (!buffer->busy && fits(*buffer)) return buffer.get();
  }
  if (buffers.size() >= kMostBuffers) return nullptr;
  auto made = new_buffer(presenter, width, height, scale, opaque);
  if (!made) return nullptr;
  buffers.push_back(std::move(made));
  return buffers.back().get();
}

void detach(Presenter& presenter) {
  if (!presenter.attached || presenter.surface == nullptr) return;
  wl_surface_attach(presenter.surface, nullptr, 0, 0);
  wl_surface_commit(presenter.surface);
  presenter.attached = false;
}

// Shows the window's picture as it is now, redrawn where the buffer lacks it.
void present(Presenter& presenter) {
  if (presenter.surface == nullptr) return;
  const double opacity = gtk_widget_get_opacity(presenter.window);
  if (opacity <= 0.0) {
    detach(presenter);
    return;
  }
  const int width = gtk_widget_get_allocated_width(presenter.window);
  const int height = gtk_widget_get_allocated_height(presenter.window);
  if (width <= 0 || height <= 0) return;
  const int scale = gdk_window_get_scale_factor(presenter.gdk_window);
  Buffer* buffer = free_buffer(presenter, width, height, scale, opacity >= 1.0);
  if (buffer == nullptr) return;  // again once the compositor lets one go
  if (cairo_region_is_empty(buffer->stale.get()) && presenter.attached) return;

  cairo_t* cairo = cairo_create(buffer->image);
  gdk_cairo_region(cairo, buffer->stale.get());
  cairo_clip(cairo);
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cairo, 0, 0, 0, 0);
  cairo_paint(cairo);
  cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
  gtk_widget_draw(presenter.window, cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(buffer->image);

  wl_surface_attach(presenter.surface, buffer->buffer, 0, 0);
  wl_surface_set_buffer_scale(presenter.surface, scale);
  const int rectangles = cairo_region_num_rectangles(buffer->stale.get());
  for (int index = 0; index < rectangles; ++index) {
    cairo_rectangle_int_t changed{};
    cairo_region_get_rectangle(buffer->stale.get(), index, &changed);
    wl_surface_damage(presenter.surface, changed.x, changed.y, changed.width, changed.height);
  }
  wl_surface_commit(presenter.surface);
  buffer->busy = true;
  buffer->stale.reset(cairo_region_create());
  presenter.attached = true;
}

// GDK's own drawing of the window's surface, in its frame: transparent,
// and what it was asked to draw is still to be presented. Anyone else
// drawing the window (the presenter, a fade's picture) draws it whole.
gboolean on_draw(GtkWidget*, cairo_t* cairo, gpointer data) {
  auto* presenter = static_cast<Presenter*>(data);
  if (!presenter->gdk_painting) return FALSE;
  GdkRectangle clip{};
  if (gdk_cairo_get_clip_rectangle(cairo, &clip) != FALSE) {
    const Region region(cairo_region_create_rectangle(&clip));
    mark_stale(*presenter, region.get());
  }
  cairo_save(cairo);
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cairo, 0, 0, 0, 0);
  cairo_paint(cairo);
  cairo_restore(cairo);
  presenter->gdk_width = gdk_window_get_width(presenter->gdk_window);
  presenter->gdk_height = gdk_window_get_height(presenter->gdk_window);
  return TRUE;  // nothing else of the window is drawn there
}

// GDK keeps what was invalidated in a frozen window for when it is thawed:
// taken away each frame, window by window, so that it does not grow.
void drop_update_areas(GdkWindow* window) {
  if (cairo_region_t* area = gdk_window_get_update_area(window)) cairo_region_destroy(area);
  for (GList* child = gdk_window_peek_children(window); child != nullptr; child = child->next) {
    drop_update_areas(GDK_WINDOW(child->data));
  }
}

// Whatever of the window (or of a window inside it) is invalidated.
void on_invalidated(GdkWindow* window, cairo_region_t* region) {
  Presenter* presenter = presenter_of(window);
  if (presenter == nullptr) return;
  mark_stale(*presenter, region);
  // gtk-layer-shell, to have the surface's layer state committed, and GTK
  // for a change of the window as a whole, invalidate all of it.
  const cairo_rectangle_int_t all{0, 0, gdk_window_get_width(window),
                                  gdk_window_get_height(window)};
  if (cairo_region_contains_rectangle(region, &all) == CAIRO_REGION_OVERLAP_IN) {
    presenter->commit_parent = true;
  }
  request_frame(*presenter);
}

void on_before_paint(GdkFrameClock*, gpointer data) {
  static_cast<Presenter*>(data)->gdk_painting = true;
}

void on_after_paint(GdkFrameClock*, gpointer data) {
  auto& presenter = *static_cast<Presenter*>(data);
  presenter.gdk_painting = false;
  // GDK has committed the window's surface with a (transparent) buffer,
  // which maps it: it draws no more.
  if (!presenter.frozen && presenter.gdk_width > 0) {
    gdk_window_freeze_updates(presenter.gdk_window);
    presenter.frozen = true;
    presenter.commit_parent = false;
  }
  if (presenter.frozen) drop_update_areas(presenter.gdk_window);
  present(presenter);
  if (presenter.frozen && presenter.commit_parent) {
    wl_surface_commit(gdk_wayland_window_get_wl_surface(presenter.gdk_window));
    presenter.commit_parent = false;
  }
}

// Everything of the window's surface goes before GDK takes it away.
void tear_down(Presenter& presenter) {
  presenter.buffers.clear();
  if (presenter.subsurface != nullptr) wl_subsurface_destroy(presenter.subsurface);
  if (presenter.surface != nullptr) wl_surface_destroy(presenter.surface);
  presenter.subsurface = nullptr;
  presenter.surface = nullptr;
  presenter.attached = false;
  for (const gulong handler : {presenter.before_paint, presenter.after_paint}) {
    if (presenter.clock != nullptr && handler != 0) {
      g_signal_handler_disconnect(presenter.clock, handler);
    }
  }
  presenter.clock = nullptr;
  presenter.before_paint = 0;
  presenter.after_paint = 0;
  if (presenter.gdk_window != nullptr) {
    if (presenter.frozen) gdk_window_thaw_updates(presenter.gdk_window);
    gdk_window_set_invalidate_handler(presenter.gdk_window, nullptr);
    g_object_set_data(G_OBJECT(presenter.gdk_window), kPresenterKey, nullptr);
  }
  presenter.gdk_window = nullptr;
  presenter.frozen = false;
  presenter.gdk_width = 0;
  presenter.gdk_height = 0;
}

Presenter::~Presenter() {
  tear_down(*this);
}

// The window's surface exists once it is mapped: the subsurface goes over
// it, the same size, taking no input.
void on_mapped(GtkWidget* widget, gpointer data) {
  auto& presenter = *static_cast<Presenter*>(data);
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (gdk_window == nullptr || presenter.surface != nullptr) return;
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  wl_surface* parent = gdk_wayland_window_get_wl_surface(gdk_window);
  const Globals& bound = globals(display);
  if (parent == nullptr || bound.subcompositor == nullptr || bound.shm == nullptr) return;
  wl_compositor* compositor = gdk_wayland_display_get_wl_compositor(display);
  presenter.gdk_window = gdk_window;
  g_object_set_data(G_OBJECT(gdk_window), kPresenterKey, &presenter);
  presenter.surface = wl_compositor_create_surface(compositor);
  presenter.subsurface =
      wl_subcompositor_get_subsurface(bound.subcompositor, presenter.surface, parent);
  wl_subsurface_set_position(presenter.subsurface, 0, 0);
  wl_subsurface_set_desync(presenter.subsurface);
  wl_region* nothing = wl_compositor_create_region(compositor);
  wl_surface_set_input_region(presenter.surface, nothing);
  wl_region_destroy(nothing);
  gdk_window_set_invalidate_handler(gdk_window, &on_invalidated);
  presenter.clock = gdk_window_get_frame_clock(gdk_window);
  presenter.before_paint =
      g_signal_connect(presenter.clock, "before-paint", G_CALLBACK(&on_before_paint), &presenter);
  presenter.after_paint =
      g_signal_connect(presenter.clock, "after-paint", G_CALLBACK(&on_after_paint), &presenter);
  gdk_window_invalidate_rect(gdk_window, nullptr, TRUE);
}

void on_unmapped(GtkWidget*, gpointer data) {
  tear_down(*static_cast<Presenter*>(data));
}

// GDK's surface must take the window's new size, transparent again.
void on_size_allocated(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  auto& presenter = *static_cast<Presenter*>(data);
  if (!presenter.frozen ||
      (allocation->width == presenter.gdk_width && allocation->height == presenter.gdk_height)) {
    return;
  }
  gdk_window_thaw_updates(presenter.gdk_window);
  presenter.frozen = false;
  presenter.gdk_width = 0;
  presenter.gdk_height = 0;
  gdk_window_invalidate_rect(presenter.gdk_window, nullptr, TRUE);
}

}  // namespace

void present_in_own_buffers(GtkWindow* window) {
  if (window == nullptr || g_object_get_data(G_OBJECT(window), kPresenterKey) != nullptr) return;
  auto* presenter = new Presenter;
  presenter->window = GTK_WIDGET(window);
  g_object_set_data_full(G_OBJECT(window), kPresenterKey, presenter,
                         [](gpointer data) { delete static_cast<Presenter*>(data); });
  g_signal_connect(window, "draw", G_CALLBACK(&on_draw), presenter);
  g_signal_connect_after(window, "map", G_CALLBACK(&on_mapped), presenter);
  g_signal_connect(window, "unmap", G_CALLBACK(&on_unmapped), presenter);
  g_signal_connect(window, "size-allocate", G_CALLBACK(&on_size_allocated), presenter);
  if (gtk_widget_get_mapped(GTK_WIDGET(window))) on_mapped(GTK_WIDGET(window), presenter);
}

}  // namespace velune::platform::wayland
