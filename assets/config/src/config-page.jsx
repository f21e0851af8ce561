import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { Button, FluentProvider, List, Tab, TabList } from "@fluentui/react-components";
import { AddDialog } from "./add-dialog.jsx";
import { EditDialog } from "./edit-dialog.jsx";
import { HostLine } from "./host-line.jsx";
import { exportText, importWords, mergeImported, refusalWords } from "./list-exchange.js";
import { ListNotice } from "./list-notice.jsx";
import { ListTools } from "./list-tools.jsx";
import { failure, failureWords, isWebAddress, outcomesByAddress } from "./page-health.js";
import { lockOn, readManaged, rotationLock, unmanaged } from "./managed.js";
import { ManagedBar } from "./managed-bar.jsx";
import { PreviewPane } from "./preview-pane.jsx";
import { emptyRotation, followSource, rotationText, withoutSource } from "./rotation.js";
import { RemoteListView } from "./remote-list-view.jsx";
import { RotationView } from "./rotation-view.jsx";
import { SourceRow } from "./source-row.jsx";
import { chooseLanguage, fill } from "./strings.js";
import { chooseTheme } from "./theme.js";
import { createTypeAhead } from "./type-ahead.js";
import { useStyles } from "./styles.js";
import { WebsiteDataDialog } from "./website-data-dialog.jsx";

// React keys from the uri, made unique: lists may hold one uri twice, and a
// repeated key leaves a removed entry drawn on screen.
function withKeys(sources, list) {
  const seen = new Map();
  return sources.map((source) => {
    const count = seen.get(source.uri) ?? 0;
    seen.set(source.uri, count + 1);
    return [source, `${list}:${count}:${source.uri}`];
  });
}

// Until the window tells (loadDesktop): no home folder known, and a screen of
// the usual proportions.
const unknownDesktop = { home: "", screen: { width: 1920, height: 1080 } };

// The whole configuration page: the list of sources beside a live preview
// and, under a second tab, the rotation. The window answers ready() by
// calling window.loadManaged with what the organisation manages,
// window.loadConfig with the configuration, window.loadRotation with the
// rotation and window.loadDesktop with the home folder and the primary
// monitor's size; until the configuration comes nothing is drawn. Once the
// list is drawn the page asks for the pictures of its pages (takePictures;
// each comes with loadPicture) and for the screen-saver host's line
// (hostStatus); loadPageHealth tells how each page fared last time.
export function ConfigPage() {
  const [language] = useState(() => chooseLanguage(navigator.language));
  const [theme] = useState(() => chooseTheme(window));
  const strings = language.strings;
  const styles = useStyles();

  const [managed, setManaged] = useState(unmanaged);
  const [config, setConfig] = useState(null);
  const [selectedUri, setSelectedUri] = useState("");
  const [rotation, setRotation] = useState(emptyRotation);
  const [desktop, setDesktop] = useState(unknownDesktop);
  const [tab, setTab] = useState("sources");
  const [notice, setNotice] = useState("");
  const [addOpen, setAddOpen] = useState(false);
  const [editing, setEditing] = useState(null); // index into custom_sources
  const [focusedPage, setFocusedPage] = useState(null); // index into rotation.pages
  const [playing, setPlaying] = useState(false);
  const [detailsOpen, setDetailsOpen] = useState(false);
  const [whenOpen, setWhenOpen] = useState(false);
  const [remote, setRemote] = useState(null); // the list from a server, when a policy names one
  const [pictures, setPictures] = useState({}); // uri -> picture address
  const [outcomes, setOutcomes] = useState(() => new Map());
  const [host, setHost] = useState(null);
  const [listNotice, setListNotice] = useState(null);
  const [websiteOpen, setWebsiteOpen] = useState(false);
  // The dialogs and menus open over the page, by name: the pane, drawn over
  // the page, gives way to them, and Escape is theirs.
  const [overlays, setOverlays] = useState(() => new Set());
  const overlay = useCallback(
    (name, open) =>
      setOverlays((now) => {
        if (now.has(name) === open) return now;
        const next = new Set(now);
        if (open) next.add(name);
        else next.delete(name);
        return next;
      }),
    [],
  );
  const typeAhead = useRef(createTypeAhead());
  const list = useRef(null);
  const dialogOpen =
    addOpen || editing !== null || detailsOpen || whenOpen || websiteOpen || overlays.size > 0;

  // Strict mode runs effects twice; the window must hear ready and setTitle once.
  // A layout effect runs as the first render is committed, not after the
  // browser has painted the empty page, so the configuration is asked for
  // one frame sooner.
  const announced = useRef(false);
  useLayoutEffect(() => {
    window.loadManaged = (told) => {
      const read = readManaged(told);
      console.log("loadManaged", `${read.locks.length} locked`);
      setManaged(read);
    };
    window.loadConfig = (view) => {
      // What arrived, not the configuration itself: a console keeps what it
      // is given, and the developer tools are on.
      console.log("loadConfig", `${view.builtin_sources.length} built-in, ${view.custom_sources.length} custom`);
      setConfig(view);
      setSelectedUri(view.selected_uri);
    };
    window.loadRotation = (stored) => {
      console.log("loadRotation", `${stored.pages.length} pages`);
      setRotation(stored);
    };
    window.loadRemoteList = (told) => setRemote(told);
    window.loadDesktop = (told) => setDesktop({ ...unknownDesktop, ...told });
    // Why the pane shows the default saver in place of the page ("" when it
    // shows the page).
    window.previewNotice = (reason) => setNotice(String(reason ?? ""));
    window.loadPageHealth = (record) => setOutcomes(outcomesByAddress(record));
    window.loadPicture = (told) => {
      if (typeof told?.uri !== "string" || typeof told?.picture !== "string") return;
      setPictures((now) => ({ ...now, [told.uri]: told.picture }));
    };
    if (announced.current) return;
    announced.current = true;
    window.ready?.();
    window.setTitle?.(strings.title);
  }, [strings.title]);

  // The keys that work anywhere in the window. What a dialog does with a key
  // comes first: a dialog open as the key went down takes it.
  const keys = useRef({});
  useEffect(() => {
    let dialogAtKeyDown = false;
    const capture = () => {
      dialogAtKeyDown = keys.current.dialogOpen;
    };
    const handle = (event) => {
      const { preview, save, cancel } = keys.current;
      if (!preview) return;
      const letter = event.key.toLowerCase();
      if (event.altKey && !event.ctrlKey && !event.metaKey && (event.code === "KeyP" || letter === "p")) {
        event.preventDefault();
        preview();
      } else if (event.ctrlKey && !event.altKey && !event.metaKey && (event.code === "KeyS" || letter === "s")) {
        event.preventDefault();
        if (!dialogAtKeyDown) save();
      } else if (event.key === "Escape" && !event.defaultPrevented && !dialogAtKeyDown) {
        cancel();
      }
    };
    window.addEventListener("keydown", capture, true);
    window.addEventListener("keydown", handle);
    return () => {
      window.removeEventListener("keydown", capture, true);
      window.removeEventListener("keydown", handle);
    };
  }, []);

  // Once the list is on screen: its pictures, then the host's line.
  const asked = useRef(false);
  useEffect(() => {
    if (config === null || asked.current) return;
    asked.current = true;
    const uris = [...config.builtin_sources, ...managed.organisation_sources, ...config.custom_sources].map(
      (source) => source.uri,
    );
    if (uris.length > 0) window.takePictures?.(...uris);
    Promise.resolve(window.hostStatus?.())
      .then((status) => setHost(status ?? null))
      .catch(() => {});
  }, [config, managed]);

  if (config === null) return null;

  // The organisation's sources stand between the built-in ones and the
  // user's own; only the user's own are sent back. A locked selection that
  // no entry has is listed with them, so that the list shows what runs.
  const selectionLock = lockOn(managed, "selected_uri");
  const listed = (uri) =>
    [config.builtin_sources, managed.organisation_sources, config.custom_sources].some((list) =>
      list.some((source) => source.uri === uri),
    );
  const lockedElsewhere = selectionLock && selectedUri !== "" && !listed(selectedUri);
  const organisationSources = lockedElsewhere
    ? [...managed.organisation_sources, { uri: selectedUri, name: selectedUri }]
    : managed.organisation_sources;
  const sources = [...config.builtin_sources, ...organisationSources, ...config.custom_sources];
  const firstOrganisation = config.builtin_sources.length;
  const firstCustom = firstOrganisation + organisationSources.length;
  const lockOfRotation = rotationLock(managed);
  const ownSourcesLock = managed.user_sources_allowed ? undefined : lockOn(managed, "allow_user_sources");
  const organisationLock = lockOn(managed, "custom_sources");
  const isOrganisation = (index) => index >= firstOrganisation && index < firstCustom;
  // What holds an entry: the selection's lock holds every entry's check
  // box, the organisation's its own sources. The entry's lock mark: the
  // selection's on the locked entry, else the organisation's.
  const rowLocks = (index) => [selectionLock, isOrganisation(index) && organisationLock].filter(Boolean);
  const rowLock = (source, index) =>
    selectionLock && source.uri === selectedUri ? selectionLock : isOrganisation(index) ? organisationLock : undefined;
  // A locked rotation is only shown: nothing on the page changes it.
  const changeRotation = lockOfRotation ? () => {} : setRotation;

  const select = (_event, data) => {
    if (selectionLock) return;
    const [value] = data.selectedItems;
    // Kept exactly as the entry's uri: a trimmed copy would match no entry
    // that was added with surrounding white space.
    if (value !== undefined) setSelectedUri(String(value));
  };

  const remove = (uri) => {
    setConfig((current) => ({
      ...current,
      custom_sources: current.custom_sources.filter((source) => source.uri !== uri),
    }));
    if (selectedUri === uri && !selectionLock) setSelectedUri("");
    const remaining = sources.filter((source) => source.uri !== uri);
    changeRotation((current) => withoutSource(current, uri, remaining));
  };

  const add = (text) => {
    const source = { name: text, uri: text };
    setConfig((current) => ({ ...current, custom_sources: [...current.custom_sources, source] }));
    window.takePictures?.(text);
  };

  // The edited entry keeps its place, and its selection; the rotation's
  // pages of its old address follow it.
  const saveEdit = (index, edited) => {
    const old = config.custom_sources[index];
    const others = sources.filter((_source, at) => at !== firstCustom + index);
    setConfig((current) => ({
      ...current,
      custom_sources: current.custom_sources.map((source, at) => (at === index ? { ...source, ...edited } : source)),
    }));
    if (selectedUri === old.uri && !selectionLock) setSelectedUri(edited.uri);
    changeRotation((current) => followSource(current, old.uri, edited.uri, others));
    setEditing(null);
    if (edited.uri !== old.uri) window.takePictures?.(edited.uri);
  };

  const importList = async () => {
    const reply = await window.importList?.();
    if (!reply || reply.outcome === "cancelled") return;
    if (reply.outcome !== "read") {
      setListNotice({ intent: "error", text: refusalWords(reply, strings) });
      return;
    }
    // A locked rotation takes nothing; the organisation's sources are
    // listed already.
    const imported = lockOfRotation ? { ...reply.list, rotation: null } : reply.list;
    const merged = mergeImported(config, rotation, imported, organisationSources);
    setConfig(merged.config);
    changeRotation(merged.rotation);
    if (merged.added.length > 0) window.takePictures?.(...merged.added.map((source) => source.uri));
    setListNotice({ intent: "success", text: importWords(merged, strings), hint: strings.imported_hint });
  };

  const exportList = async () => {
    const reply = await window.exportList?.(exportText(config, rotation));
    if (!reply || reply.outcome === "cancelled") return;
    setListNotice(
      reply.outcome === "saved"
        ? { intent: "success", text: fill(strings.exported, { file: reply.file }) }
        : { intent: "error", text: strings.export_failed },
    );
  };

  // Forgotten sites take their pictures with them: their rows show icons.
  const forgetPictures = (uris) =>
    setPictures((now) => {
      const left = { ...now };
      for (const uri of uris) delete left[uri];
      return left;
    });

  const chooseFile = async () => {
    const path = await window.choose();
    return typeof path === "string" ? path : "";
  };

  const save = async () => {
    // Built-in sources are the program's own and are not sent back.
    const record = { custom_sources: config.custom_sources, selected_uri: selectedUri };
    const reply = await window.save(JSON.stringify(record));
    if (reply !== "success") return;
    // Both files or, on a failure, the window stays for another try.
    const rotationReply = await window.saveRotation(rotationText(rotation));
    if (rotationReply === "success") window.quit();
  };

  // The unsaved choice full screen, as "/s" would show it: the selected
  // entry, or on the rotation's tab the rotation. The window answers once
  // input has ended it; the focus goes back where it was.
  const preview = async () => {
    const focused = document.activeElement;
    const shown = tab === "rotation" ? rotation : { ...rotation, enabled: false };
    await window.preview?.(selectedUri, rotationText(shown));
    if (focused instanceof HTMLElement && focused.isConnected) focused.focus();
  };
  keys.current = { preview, save, cancel: () => window.quit(), dialogOpen };

  // Type-ahead, Delete and F2 on a focused entry of the list.
  const rowKeyDown = (event, index) => {
    if (event.target !== event.currentTarget) return; // a button inside the entry
    const custom = index >= firstCustom;
    if (event.key === "Delete" && custom) {
      event.preventDefault();
      const next = Math.min(index, sources.length - 2);
      remove(sources[index].uri);
      // The focus stays in the list, on the entry that took this one's place.
      requestAnimationFrame(() => list.current?.querySelector(`[data-row="${next}"]`)?.focus());
    } else if (event.key === "F2" && custom) {
      event.preventDefault();
      setEditing(index - firstCustom);
    } else if (
      event.key.length === 1 &&
      !event.ctrlKey &&
      !event.altKey &&
      !event.metaKey &&
      (event.key !== " " || typeAhead.current.active())
    ) {
      event.preventDefault();
      const found = typeAhead.current.next(
        event.key,
        sources.map((source) => source.name),
        index,
      );
      if (found >= 0) list.current?.querySelector(`[data-row="${found}"]`)?.focus();
    }
  };

  const paneRequest = () => {
    if (tab !== "rotation") return { uri: selectedUri, zoom: 100 };
    if (playing) return { rotation: rotationText({ ...rotation, enabled: true }) };
    const page = focusedPage === null ? undefined : rotation.pages[focusedPage];
    return page ? { uri: page.uri, zoom: page.zoom } : { uri: selectedUri, zoom: 100 };
  };
  const pane = (classNames, controls) => (
    <PreviewPane
      request={paneRequest()}
      hidden={dialogOpen}
      screen={desktop.screen}
      notice={notice}
      strings={strings}
      {...classNames}
    >
      {controls}
    </PreviewPane>
  );

  const sourceList = (
    <div className={styles.sourcesTab}>
      <HostLine status={host} code={language.code} strings={strings} onOpenChange={(open) => overlay("host", open)} />
      <ListNotice notice={listNotice} strings={strings} onDismiss={() => setListNotice(null)} />
      <div className={styles.sourcesView}>
        <div className={styles.sourcesColumn}>
          <List
            ref={list}
            className={styles.list}
            selectionMode="single"
            navigationMode="composite"
            selectedItems={[selectedUri]}
            onSelectionChange={select}
          >
            {withKeys(sources, "source").map(([source, key], index) => {
              const failed = failure(outcomes, source.uri);
              return (
                <SourceRow
                  key={key}
                  source={source}
                  index={index}
                  custom={index >= firstCustom}
                  builtin={index < firstOrganisation}
                  organisation={isOrganisation(index)}
                  selectionLocked={selectionLock !== undefined}
                  locks={rowLocks(index)}
                  lock={rowLock(source, index)}
                  selected={source.uri === selectedUri}
                  home={desktop.home}
                  strings={strings}
                  onEdit={() => setEditing(index - firstCustom)}
                  onRemove={() => remove(source.uri)}
                  onKeyDown={rowKeyDown}
                  picture={pictures[source.uri]}
                  failed={failed ? failureWords(failed, strings, language.code) : null}
                  signInHere={failed?.outcome === "other_host"}
                  web={isWebAddress(source.uri)}
                  onSignIn={() => window.signIn?.(source.uri)}
                  onRefreshPicture={() => window.refreshPicture?.(source.uri)}
                  onMenuOpenChange={(open) => overlay(`menu:${key}`, open)}
                  screen={desktop.screen}
                />
              );
            })}
          </List>
          <ListTools
            strings={strings}
            importLock={ownSourcesLock}
            onImport={importList}
            onExport={exportList}
            onWebsiteData={() => setWebsiteOpen(true)}
          />
        </div>
        {pane({ className: styles.sourcesPane })}
      </div>
      {websiteOpen && (
        <WebsiteDataDialog
          strings={strings}
          locale={language.code}
          onClose={() => setWebsiteOpen(false)}
          onForgotten={forgetPictures}
        />
      )}
    </div>
  );

  const editDialog = editing !== null && config.custom_sources[editing] !== undefined && (
    <EditDialog
      source={config.custom_sources[editing]}
      others={sources.filter((_source, at) => at !== firstCustom + editing)}
      strings={strings}
      chooseFile={chooseFile}
      onSave={(edited) => saveEdit(editing, edited)}
      onClose={() => setEditing(null)}
    />
  );

  const playControl = (
    <Button
      className={styles.playButton}
      disabled={rotation.pages.length === 0}
      onClick={() => setPlaying((now) => !now)}
    >
      {playing ? strings.stop : strings.play}
    </Button>
  );

  return (
    <FluentProvider theme={theme}>
      <main className={styles.container}>
        <h1 className={styles.visuallyHidden}>{strings.title}</h1>
        <ManagedBar managed={managed} strings={strings} onOpenChange={setDetailsOpen} />
        <TabList
          selectedValue={tab}
          onTabSelect={(_event, data) => {
            setTab(data.value);
            setPlaying(false);
          }}
        >
          <Tab value="sources">{strings.tab_sources}</Tab>
          <Tab value="rotation">{strings.tab_rotation}</Tab>
        </TabList>
        {tab === "rotation" && <RemoteListView remote={remote} sources={sources} strings={strings} language={language.code} />}
        {tab === "sources" ? (
          sourceList
        ) : (
          <RotationView
            rotation={rotation}
            setRotation={changeRotation}
            lock={lockOfRotation}
            sources={sources}
            strings={strings}
            language={language.code}
            pane={pane(
              { className: styles.rotationPane, boxClassName: styles.rotationPaneBox, lineClassName: styles.rotationPaneLine },
              playControl,
            )}
            onDialogChange={setWhenOpen}
            onFocusPage={(index) => {
              setFocusedPage(index);
              setPlaying(false);
            }}
          />
        )}
        <div className={styles.footer}>
          <Button className={styles.previewButton} onClick={preview}>
            {strings.preview}
          </Button>
          {tab === "sources" && (
            <AddDialog strings={strings} chooseFile={chooseFile} onAdd={add} onOpenChange={setAddOpen} lock={ownSourcesLock} />
          )}
          <Button onClick={() => window.quit()}>{strings.cancel}</Button>
          <Button appearance="primary" onClick={save}>
            {strings.save}
          </Button>
        </div>
        {editDialog}
      </main>
    </FluentProvider>
  );
}
