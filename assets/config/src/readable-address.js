// How an entry's address reads on its second line: a web address as its host
// and path, a file under the home folder as "~/...", a built-in saver as the
// word for it; anything else as it is.

const BUILTIN_PREFIX = "screensavers/";

function decoded(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

function underHome(path, home) {
  if (!home || home === "/") return path;
  const base = home.endsWith("/") ? home.slice(0, -1) : home;
  if (path === base) return "~";
  return path.startsWith(`${base}/`) ? `~${path.slice(base.length)}` : path;
}

// `builtin` is the word for a built-in saver, `home` the user's home folder
// ("" when unknown). Credentials in a web address are never shown.
export function readableAddress(uri, { home = "", builtin = "Built-in" } = {}) {
  if (uri.startsWith(BUILTIN_PREFIX)) return builtin;
  if (uri.startsWith("/")) return underHome(uri, home);
  let url;
  try {
    url = new URL(uri);
  } catch {
    return uri;
  }
  if (url.protocol === "http:" || url.protocol === "https:") {
    const path = url.pathname === "/" ? "" : decoded(url.pathname);
    return `${url.host}${path}`;
  }
  if (url.protocol === "file:") return underHome(decoded(url.pathname), home);
  return uri;
}

// The text split for a cut in the middle: the head gives way (with an
// ellipsis) before the tail, which keeps the file or page name in sight.
const TAIL_LENGTH = 24;
export function middleCut(text) {
  const characters = [...text];
  if (characters.length <= TAIL_LENGTH * 2) return { head: text, tail: "" };
  const slash = text.lastIndexOf("/");
  const lastSegment = slash >= 0 ? [...text.slice(slash)] : [];
  const tailLength = lastSegment.length > 1 && lastSegment.length <= TAIL_LENGTH ? lastSegment.length : TAIL_LENGTH;
  return {
    head: characters.slice(0, characters.length - tailLength).join(""),
    tail: characters.slice(characters.length - tailLength).join(""),
  };
}
