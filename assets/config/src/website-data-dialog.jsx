import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  Spinner,
  Text,
} from "@fluentui/react-components";
import { useEffect, useRef, useState } from "react";
import { fill } from "./strings.js";
import { useStyles } from "./styles.js";

const KINDS = ["cookies", "local_storage", "indexeddb", "cache"];

// A size as the language writes it, in decimal units.
export function sizeWords(bytes, locale) {
  const units = ["byte", "kilobyte", "megabyte", "gigabyte"];
  let value = Math.max(0, Number(bytes) || 0);
  let unit = 0;
  while (value >= 1000 && unit < units.length - 1) {
    value /= 1000;
    unit += 1;
  }
  return new Intl.NumberFormat(locale, {
    style: "unit",
    unit: units[unit],
    unitDisplay: "short",
    maximumFractionDigits: unit === 0 ? 0 : 1,
  }).format(value);
}

function kindWords(kinds, strings) {
  const known = KINDS.filter((kind) => kinds.includes(kind)).map((kind) => strings[`kind_${kind}`]);
  if (kinds.some((kind) => !KINDS.includes(kind))) known.push(strings.kind_other);
  return known.join(", ");
}

// "Website data...": the sites that keep data for the screen saver, each
// with its size and what it keeps (websiteData), "Forget" for each and
// "Forget all sign-ins" (forgetWebsiteData, "" for all). Each asks first,
// naming what is lost, and acts at once; `onForgotten` hears the addresses
// whose pictures went with it.
export function WebsiteDataDialog({ strings, locale, onClose, onForgotten }) {
  const styles = useStyles();
  const [sites, setSites] = useState(null); // null: being read
  const [problem, setProblem] = useState("");
  const [asking, setAsking] = useState(null); // { site } or { all: true }
  const [busy, setBusy] = useState(false);

  const read = async () => {
    setSites(null);
    const reply = await window.websiteData?.();
    if (reply && Array.isArray(reply.sites)) {
      setSites(reply.sites);
      setProblem("");
    } else {
      setSites([]);
      setProblem(fill(strings.website_data_failed, { reason: reply?.reason ?? "" }));
    }
  };
  // Read once as the dialog opens (strict mode runs effects twice);
  // forgetting reads again.
  const opened = useRef(false);
  useEffect(() => {
    if (opened.current) return;
    opened.current = true;
    read();
  });

  // The buttons stay as they are meanwhile (a disabled one would drop the
  // focus); a second forgetting waits for the first.
  const forget = async () => {
    if (busy) return;
    const site = asking?.all ? "" : asking.site.site;
    setAsking(null);
    setBusy(true);
    const reply = await window.forgetWebsiteData?.(site);
    setBusy(false);
    if (reply?.outcome === "forgotten") {
      onForgotten(reply.pictures ?? []);
      await read();
    } else {
      setProblem(fill(strings.forget_failed, { reason: reply?.reason ?? "" }));
    }
  };

  // What the question names stays while it closes.
  const lastAsked = useRef(null);
  if (asking) lastAsked.current = asking;
  const asked = asking ?? lastAsked.current;
  const confirmTitle = asked && (asked.all ? strings.forget_all_title : fill(strings.forget_site_title, { site: asked.site.site }));
  const confirmText =
    asked &&
    (asked.all
      ? strings.forget_all_text
      : fill(strings.forget_site_text, { site: asked.site.site, kinds: kindWords(asked.site.kinds ?? [], strings) }));

  return (
    <Dialog open onOpenChange={(_event, data) => data.open || onClose()}>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{strings.website_data_title}</DialogTitle>
          <DialogContent className={styles.setupFields}>
            <Text className={styles.dialogText}>{strings.website_data_intro}</Text>
            {sites === null ? (
              <Spinner size="tiny" label={strings.website_data_reading} />
            ) : sites.length === 0 && problem === "" ? (
              <Text>{strings.website_data_none}</Text>
            ) : (
              <div role="list" aria-label={strings.website_data_title} className={styles.websiteSites}>
                {sites.map((site) => (
                  <div role="listitem" key={site.site} aria-label={site.site} className={styles.websiteSite}>
                    <div className={styles.websiteSiteName}>
                      <Text>{site.site}</Text>
                      <Text size={200} className={styles.websiteSiteSize}>
                        {kindWords(site.kinds ?? [], strings)}
                      </Text>
                    </div>
                    <Text className={styles.websiteSiteSize}>{sizeWords(site.bytes, locale)}</Text>
                    <Button
                      size="small"
                      aria-label={fill(strings.forget_site, { site: site.site })}
                      onClick={() => setAsking({ site })}
                    >
                      {strings.forget}
                    </Button>
                  </div>
                ))}
              </div>
            )}
            {problem !== "" && (
              <Text role="alert" className={styles.dialogText}>
                {problem}
              </Text>
            )}
          </DialogContent>
          <DialogActions fluid>
            <Button onClick={() => setAsking({ all: true })}>
              {strings.forget_all}
            </Button>
            <Button appearance="primary" onClick={onClose}>
              {strings.close}
            </Button>
          </DialogActions>
        </DialogBody>
        {asked && (
          <Dialog open={asking !== null} modalType="alert" onOpenChange={(_event, data) => data.open || setAsking(null)}>
            <DialogSurface>
              <DialogBody>
                <DialogTitle>{confirmTitle}</DialogTitle>
                <DialogContent>
                  <Text>{confirmText}</Text>
                </DialogContent>
                <DialogActions>
                  <Button onClick={() => setAsking(null)}>{strings.cancel}</Button>
                  <Button appearance="primary" onClick={forget}>
                    {asked.all ? strings.forget_all : strings.forget}
                  </Button>
                </DialogActions>
              </DialogBody>
            </DialogSurface>
          </Dialog>
        )}
      </DialogSurface>
    </Dialog>
  );
}
