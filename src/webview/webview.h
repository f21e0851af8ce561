/* Velune's web-view layer: a small C interface for one top-level window
 * holding one web view, with a message loop and a page bridge.
 *
 * Only what the program uses is offered, plus a few calls of its own, marked
 * "Extension" below: a base colour, a page kept inside its window (or one
 * that only may not download), calls that are never answered, website
 * data that lasts, a title that follows the page, several windows in one
 * loop, muting, word of a page that failed (and why), drawing without GPU
 * compositing, a page that stops drawing while nobody sees it, zoom, the
 * page's own address, a view off screen whose picture can be taken, and a
 * view shown over another instance's page (a live preview). This
 * tree has one backend behind the header, GTK 3 with WebKitGTK 4.1; nothing
 * of it shows through the header.
 *
 * Threading: every function must be called on the thread that created the
 * instance, which is also the thread that runs webview_run. Bound handlers
 * are called on that thread, from inside webview_run.
 *
 * One loop: all instances of the thread are served by the same message
 * loop, whichever instance's webview_run (or webview_run_all) runs it, so a
 * program may show several windows (one per monitor, say) and create or
 * destroy instances from inside its handlers.
 *
 * Statuses: an operation that did its work returns WEBVIEW_ERROR_OK. A NULL
 * instance gives WEBVIEW_ERROR_INVALID_ARGUMENT, as does a NULL or non-UTF-8
 * text; an instance whose window has been destroyed gives
 * WEBVIEW_ERROR_INVALID_STATE.
 *
 * Stopping: while an instance exists, SIGTERM and SIGINT (how a screen-saver
 * host stops its program) and SIGHUP (a closed terminal, an ended session)
 * are taken like a closed window of every instance:
 * webview_run returns, or returns at once when it starts later. WebKit's
 * helper processes end with the program however it ends; a web process
 * whose page hangs, though, only when its instance or its window is
 * destroyed or webview_kill_page_process ends it (see there).
 */
#ifndef VELUNE_WEBVIEW_H
#define VELUNE_WEBVIEW_H

#ifdef __cplusplus
extern "C" {
#endif

typedef void* webview_t;

/* Status of an operation. Zero is success; the values match the common
 * web-view library convention, so callers can print them as numbers. */
typedef enum {
  WEBVIEW_ERROR_MISSING_DEPENDENCY = -5,
  WEBVIEW_ERROR_CANCELED = -4,
  WEBVIEW_ERROR_INVALID_STATE = -3,
  WEBVIEW_ERROR_INVALID_ARGUMENT = -2,
  WEBVIEW_ERROR_UNSPECIFIED = -1,
  WEBVIEW_ERROR_OK = 0,
  WEBVIEW_ERROR_DUPLICATE = 1,
  WEBVIEW_ERROR_NOT_FOUND = 2
} webview_error_t;

/* Size hints of webview_set_size. */
typedef enum {
  WEBVIEW_HINT_NONE = 0, /* the given size; the user may resize */
  WEBVIEW_HINT_MIN = 1,  /* minimum size */
  WEBVIEW_HINT_MAX = 2,  /* maximum size */
  WEBVIEW_HINT_FIXED = 3 /* the given size; the user may not resize */
} webview_hint_t;

/* Kinds of webview_get_native_handle. */
typedef enum {
  WEBVIEW_NATIVE_HANDLE_KIND_UI_WINDOW = 0,         /* the top-level window */
  WEBVIEW_NATIVE_HANDLE_KIND_UI_WIDGET = 1,         /* the widget that shows the page */
  WEBVIEW_NATIVE_HANDLE_KIND_BROWSER_CONTROLLER = 2 /* the engine's controller of the view */
} webview_native_handle_kind_t;

/* Handler of a bound function: id of the call, its arguments as a JSON array
 * text ("[]" without arguments), and the context given to webview_bind. */
typedef void (*webview_bind_fn)(const char* id, const char* req, void* arg);

/* Extension: where the website data of the instances created from now on
 * is kept. They all share one store, and so one sign-in: cookies (in an
 * SQLite file, "cookies.sqlite", in data_folder, which other processes may
 * share: the engine writes a copy of its own in data_folder's
 * "cookies-of-runs", whose changes the layer carries into it every second
 * and as the program ends, never holding up the loop), local storage, IndexedDB
 * and the pages' other data in data_folder, the HTTP cache in
 * cache_folder. Both must be absolute paths of existing folders: the layer
 * makes what it keeps inside them, never the folders, and never changes
 * their permissions. With both NULL the store is kept in memory, for the
 * run only. Without any call, instances use the engine's default store,
 * which keeps cookies in memory only.
 * Instances created before a call keep the store they have. A text that is
 * not UTF-8, a relative path, or one folder without the other gives
 * WEBVIEW_ERROR_INVALID_ARGUMENT and changes nothing. May be called before
 * any instance exists, and needs no display. */
webview_error_t webview_set_data_folders(const char* data_folder, const char* cache_folder);

/* Extension: the most memory, in MiB, that each web process of the store
 * chosen by the next webview_set_data_folders may use. The engine measures
 * it every second and ends a process that grew past it, which the view's
 * failure handler hears as WEBVIEW_FAILURE_PAGE_MEMORY_EXCEEDED; before
 * that, from a third of the limit on, it frees its caches. 0 (the start)
 * sets no limit. Needs no display. */
webview_error_t webview_set_page_memory_limit(unsigned megabytes);

/* Extension: for a program about to end at once, without destroying its
 * instances: carries the last cookie changes of every store that keeps
 * data into its shared cookie file (taking well under half a second,
 * whatever the file) and removes the engine's copies, which a program that
 * ends normally does as it ends. The instances must load nothing after. */
webview_error_t webview_finish_website_data(void);

/* Extension: kinds of a site's website data (webview_site_data_t.kinds). */
enum {
  WEBVIEW_SITE_DATA_COOKIES = 1,
  WEBVIEW_SITE_DATA_LOCAL_STORAGE = 2,
  WEBVIEW_SITE_DATA_INDEXEDDB = 4,
  WEBVIEW_SITE_DATA_CACHE = 8, /* the HTTP cache and the pages' own caches */
  WEBVIEW_SITE_DATA_OTHER = 16
};

/* Extension: one site that keeps data in the chosen store: its name as the
 * engine groups data (the registrable domain, or the host of an address
 * given by number), the kinds it keeps, and the bytes the engine knows of
 * (it counts only the HTTP cache's). */
typedef struct {
  const char* site;
  unsigned long long bytes;
  unsigned kinds;
} webview_site_data_t;

/* Extension: called on the loop's thread with the sites (count of them),
 * or with error set (the engine's words) and no site. */
typedef void (*webview_site_data_fn)(const webview_site_data_t* sites, unsigned long count,
                                     const char* error, void* arg);

/* Extension: lists the sites that keep data in the store chosen by the last
 * webview_set_data_folders (which must have named folders, else
 * WEBVIEW_ERROR_INVALID_STATE). Needs no display. */
webview_error_t webview_list_website_data(webview_site_data_fn fn, void* arg);

/* Extension: called on the loop's thread once forgetting is done (error
 * NULL) or failed (the engine's words). */
typedef void (*webview_forgotten_fn)(const char* error, void* arg);

/* Extension: removes all that the site keeps in that store (site NULL: all
 * that every site keeps), from the engine and its files, the instances'
 * pages included; the cookie removals are carried into the shared cookie
 * file as every change is. Needs a display (the engine reaches its web
 * processes): without one, WEBVIEW_ERROR_MISSING_DEPENDENCY. */
webview_error_t webview_forget_website_data(const char* site, webview_forgotten_fn fn, void* arg);

/* Extension: runs one pass of the loop, waiting for an event when wait is
 * non-zero: for a program with no window that waits for the calls above. */
void webview_iterate(int wait);

/* Creates an instance with its own top-level window. The window is created
 * but not shown: it appears only when the program shows it (for example
 * through the platform layer), so it can be styled or re-parented first.
 * debug != 0 enables the engine's developer tools. window must be NULL.
 * Returns NULL when no instance can be made (no X display, no engine). */
webview_t webview_create(int debug, void* window);

/* Extension: as webview_create, with a window that is never on any
 * screen: the view lays its page out and draws it at width x height
 * pixels as a shown window would, and takes no input, for a picture of the
 * page (webview_take_snapshot). Returns NULL as webview_create does, and
 * for a size that is not positive. */
webview_t webview_create_offscreen(int debug, int width, int height);

/* Extension: called with the picture of a snapshot, as a PNG file's bytes
 * (data NULL and size 0 when none could be taken). */
typedef void (*webview_snapshot_fn)(webview_t w, const unsigned char* data, unsigned long size,
                                    void* arg);

/* Extension: takes a picture of what the view shows (the page's visible
 * part), scales it to width x height pixels, and calls fn(w, ..., arg) on
 * the loop's thread once it is done. An instance destroyed meanwhile
 * hears nothing. A size that is not positive gives
 * WEBVIEW_ERROR_INVALID_ARGUMENT. */
webview_error_t webview_take_snapshot(webview_t w, int width, int height, webview_snapshot_fn fn,
                                      void* arg);

/* Extension: the address of the page the view shows or loads now (after
 * any redirection), or NULL before it has one. Valid until the next call
 * of the layer. */
const char* webview_get_uri(webview_t w);

/* Extension: the engine's words for the last WEBVIEW_FAILURE_LOAD_FAILED of
 * the view ("Could not connect: Connection refused"), "" before any.
 * Valid until the next call of the layer. */
const char* webview_get_failure_reason(webview_t w);

/* Destroys the instance and its window. */
webview_error_t webview_destroy(webview_t w);

/* Runs the message loop until webview_terminate is called or the window
 * is destroyed (closed by the user, or with a foreign parent window). */
webview_error_t webview_run(webview_t w);

/* Makes webview_run return. */
webview_error_t webview_terminate(webview_t w);

/* Extension: runs the one message loop until any instance is stopped (by
 * webview_terminate, by the loss of its window, or by a stop signal, which
 * stops them all); returns at once when there is no instance or one is
 * stopped already. Instances destroyed meanwhile simply leave the run. */
webview_error_t webview_run_all(void);

/* The top-level window (the toolkit's window object). */
void* webview_get_window(webview_t w);

/* A native handle of the given kind, or NULL. */
void* webview_get_native_handle(webview_t w, webview_native_handle_kind_t kind);

webview_error_t webview_set_title(webview_t w, const char* title);

/* Extension: from now on the window's title is the title of the page shown,
 * following it as it changes; while the page has no title (or an empty
 * one) it is the title last given with webview_set_title. */
webview_error_t webview_follow_page_title(webview_t w);

/* Extension: the colour the view shows where its page draws nothing: white,
 * as in a browser, until it is set. A screen saver draws black while its
 * window is transparent, so the frame it shows when it turns opaque is
 * never white. */
webview_error_t webview_set_base_color(webview_t w, unsigned char red, unsigned char green,
                                       unsigned char blue);
webview_error_t webview_set_size(webview_t w, int width, int height, webview_hint_t hints);

/* Extension: keeps the page inside its window, as a screen saver's must
 * stay: from now on it cannot print, open script dialogs (an alert is
 * dismissed, a confirm answered false, a prompt answered with null),
 * download anything, lock the pointer, or show a context menu. */
webview_error_t webview_confine_page(webview_t w);

/* Extension: from now on the view's pages cannot download anything (part
 * of webview_confine_page, for a view whose pages may do the rest). */
webview_error_t webview_refuse_downloads(webview_t w);

/* Extension: muted != 0 silences every sound of the view's pages (media,
 * Web Audio); 0 lets them play again. Views start with their sound on. */
webview_error_t webview_set_muted(webview_t w, int muted);

/* Extension: ends the engine's process for the view's pages at once,
 * whatever it is doing. A web process notices the program's end only when
 * its page's script returns, so one whose page hangs outlives a program
 * that ends without destroying its instances (_exit), unless it is ended
 * so first. webview_destroy does this itself. The view shows nothing new
 * until it is navigated again; no failure is reported for it. */
webview_error_t webview_kill_page_process(webview_t w);

/* Extension: why a page stopped working without the program asking. A
 * handler must ignore kinds it does not know: later versions may add some
 * without changing this interface. */
typedef enum {
  /* The engine's process that ran the view's pages has ended (it crashed,
   * was killed, or ran out of memory). The view shows nothing new until it
   * is given a page again with webview_navigate, which starts a new one. */
  WEBVIEW_FAILURE_PAGE_PROCESS_GONE = 1,
  /* The page the view was loading could not be loaded (no such file, the
   * connection refused, an address the engine cannot load). The engine's
   * error page is not shown: the view keeps what it showed until the
   * handler loads another page. A load stopped on purpose (a new
   * navigation, a response that is not shown) is no failure. */
  WEBVIEW_FAILURE_LOAD_FAILED = 2,
  /* The engine ended the process that ran the view's pages because it grew
   * past the limit of webview_set_page_memory_limit. As after
   * WEBVIEW_FAILURE_PAGE_PROCESS_GONE, the view shows nothing new until it
   * is given a page again. */
  WEBVIEW_FAILURE_PAGE_MEMORY_EXCEEDED = 3
} webview_failure_t;

typedef void (*webview_failure_fn)(webview_t w, webview_failure_t kind, void* arg);

/* Extension: calls fn(w, kind, arg) on the loop's thread each time the
 * view's page fails as one of the kinds above. One handler per instance: a
 * later call replaces it, fn NULL removes it. */
webview_error_t webview_set_failure_handler(webview_t w, webview_failure_fn fn, void* arg);

/* Extension: enabled == 0 has the engine draw the view's later pages
 * without GPU compositing (the hardware-acceleration policy "never"): where
 * only a software rasteriser does the GPU's work, painting in software costs
 * a third to a half of the CPU. enabled != 0 gives the engine its own choice back,
 * which is where every view starts. Call it before the first
 * webview_navigate. */
webview_error_t webview_set_gpu_compositing(webview_t w, int enabled);

/* Extension: drawing == 0 tells the engine that nobody can see the view
 * (its window is covered, or the screen is off): the page stops drawing,
 * its animation frames (requestAnimationFrame) pause and
 * document.visibilityState turns "hidden"; timers, network and the bridge
 * go on. drawing != 0 lets it draw again, from a fresh frame. Views start
 * drawing. */
webview_error_t webview_set_drawing(webview_t w, int drawing);

/* Extension: scales the view's pages as a browser's zoom does (text,
 * images and layout alike; the page lays itself out for a viewport of the
 * view's size divided by the factor), for pages made for another screen
 * size. 1.0 is the page's own size; views start there. A factor that is
 * not positive and finite gives WEBVIEW_ERROR_INVALID_ARGUMENT. */
webview_error_t webview_set_zoom(webview_t w, double factor);

/* Extension: lets other instances' views be shown over this instance's
 * page (webview_show_inside). Call it before the window first shows. */
webview_error_t webview_host_views(webview_t host);

/* Extension: shows w's view over host's page, in host's window, instead of
 * in a window of its own (which then never shows), at the rectangle x, y,
 * width, height of host's view, in its pixels; a later call moves it, and a
 * width or height of 0 takes it off (it draws nothing then). A view put
 * there goes above those put there before it. It takes no input: the
 * pointer over it and the keyboard reach neither it nor host's page. When
 * host's window goes, w's view goes with it (w is then as after a closed
 * window). INVALID_STATE when host has no place for views (see
 * webview_host_views) or is w. */
webview_error_t webview_show_inside(webview_t w, webview_t host, int x, int y, int width,
                                    int height);

/* Extension: the opacity of a view shown inside another's window, from 0
 * (nothing of it shows, though its page draws) to 1 (the start), for a
 * view fading in over another. */
webview_error_t webview_set_opacity(webview_t w, double opacity);

/* Loads the page at the address (any scheme the engine knows) or at an
 * absolute file path. A data: address is read here and its document handed
 * to the engine as bytes with the address's media type and charset, which
 * spares the engine an address of megabytes: the page gets the same
 * document and the same opaque origin, but its own address
 * (location.href, document.URL) is "about:blank". An address whose document
 * cannot be handed over unchanged (see document_of_data_address in
 * text/data_address.h) goes to the engine as it is. */
webview_error_t webview_navigate(webview_t w, const char* url);

/* Adds a script that runs at the start of every later document of the top
 * frame, before the document's own scripts. */
webview_error_t webview_init(webview_t w, const char* js);

/* Runs the script in the current document. No result comes back. */
webview_error_t webview_eval(webview_t w, const char* js);

/* Makes window[name] a function in the current document and in every later
 * one, defined before the document's own scripts run. Calling it returns a
 * promise and calls fn(id, req, arg) on the loop's thread.
 * An instance keeps at most 64 calls awaiting an answer: a call beyond
 * them is rejected in the page at once and never reaches fn.
 * Returns WEBVIEW_ERROR_DUPLICATE when the name is bound already. */
webview_error_t webview_bind(webview_t w, const char* name, webview_bind_fn fn, void* arg);

/* Extension: as webview_bind, for a function whose calls are never
 * answered (a notice to the program): the page's promise never settles, and
 * nothing of a call is kept once its handler has returned, so a page that
 * calls it without end costs the program nothing that lasts. webview_return
 * with the id of such a call gives WEBVIEW_ERROR_NOT_FOUND. */
webview_error_t webview_bind_notice(webview_t w, const char* name, webview_bind_fn fn, void* arg);

/* Answers the call with that id: status 0 resolves the page's promise with
 * result, which must be one JSON value; any other status rejects it with
 * that value. The result reaches the page as a value and is parsed as JSON
 * there, never run as script; a result that is no JSON rejects the promise.
 * Each call is answered at most once: an id that was never delivered, or
 * was answered already, gives WEBVIEW_ERROR_NOT_FOUND. An answer for a call
 * of a document that has been left is accepted and settles nothing. */
webview_error_t webview_return(webview_t w, const char* id, int status, const char* result);

#ifdef __cplusplus
}
#endif

#endif /* VELUNE_WEBVIEW_H */
