#include "webview/confined_page.h"

namespace velune::webview {

namespace {

constexpr const char* kConfinedKey = "velune-confined";
constexpr const char* kNoDownloadsKey = "velune-no-downloads";

bool refuses_downloads(WebKitWebView* view) {
  return view != nullptr && g_object_get_data(G_OBJECT(view), kNoDownloadsKey) != nullptr;
}

// GTK's print dialog would be a window of its own on the desktop, and its
// modal loop would hold back the stop signals.
gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer) {
  return TRUE;
}

// Answered at once, so the page goes on and input keeps reaching it: a
// dialog in a full-screen window that no key dismisses traps the user.
gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
      break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);  // leaving is never held up
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
    case WEBKIT_SCRIPT_DIALOG_PROMPT:  // no text set: the page gets null
      break;
  }
  return TRUE;
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  return TRUE;
}

// A response the view cannot show would become a download: refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Downloads that start without a response decision (a link with a download
// attribute, a blob) are cancelled before they write anything.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  if (refuses_downloads(webkit_download_get_web_view(download))) webkit_download_cancel(download);
}

// The engine grants a pointer lock that nobody answers for: the page would
// hold the user's pointer, over a preview too, until Esc.
gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  if (!WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return FALSE;
  webkit_permission_request_deny(request);
  return TRUE;
}

}  // namespace

void refuse_downloads(WebKitWebView* view) {
  if (refuses_downloads(view)) return;
  g_object_set_data(G_OBJECT(view), kNoDownloadsKey, GINT_TO_POINTER(1));
  g_signal_connect(view, "decide-policy", reinterpret_cast<GCallback>(&on_decide_policy), nullptr);
  // One watch per web context, for all its views that refuse downloads.
  WebKitWebContext* context = webkit_web_view_get_context(view);
  if (g_object_get_data(G_OBJECT(context), kNoDownloadsKey) == nullptr) {
    g_object_set_data(G_OBJECT(context), kNoDownloadsKey, GINT_TO_POINTER(1));
    g_signal_connect(context, "download-started", reinterpret_cast<GCallback>(&on_download_started),
                     nullptr);
  }
}

void confine_page(WebKitWebView* view) {
  if (g_object_get_data(G_OBJECT(view), kConfinedKey) != nullptr) return;
  g_object_set_data(G_OBJECT(view), kConfinedKey, GINT_TO_POINTER(1));
  g_signal_connect(view, "print", reinterpret_cast<GCallback>(&on_print), nullptr);
  g_signal_connect(view, "script-dialog", reinterpret_cast<GCallback>(&on_script_dialog), nullptr);
  g_signal_connect(view, "context-menu", reinterpret_cast<GCallback>(&on_context_menu), nullptr);
  g_signal_connect(view, "permission-request", reinterpret_cast<GCallback>(&on_permission_request),
                   nullptr);
  refuse_downloads(view);
}

}  // namespace velune::webview
