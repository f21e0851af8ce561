import { useLayoutEffect, useRef, useState } from "react";
import {
  Button,
  Dialog,
  DialogActions,
  DialogBody,
  DialogContent,
  DialogSurface,
  DialogTitle,
  DialogTrigger,
  FluentProvider,
  Input,
  List,
  ListItem,
  Tab,
  TabList,
  Text,
  mergeClasses,
} from "@fluentui/react-components";
import { DeleteFilled, DeleteRegular, bundleIcon } from "@fluentui/react-icons";
import { emptyRotation, rotationText, withoutSource } from "./rotation.js";
import { RotationView } from "./rotation-view.jsx";
import { chooseLanguage } from "./strings.js";
import { chooseTheme } from "./theme.js";
import { useStyles } from "./styles.js";

const DeleteIcon = bundleIcon(DeleteFilled, DeleteRegular);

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

// The whole configuration page: the list of sources and, under a second tab,
// the rotation. The window answers ready() by calling window.loadConfig with
// the configuration, then window.loadRotation with the rotation; until the
// configuration comes nothing is drawn.
export function ConfigPage() {
  const [language] = useState(() => chooseLanguage(navigator.language));
  const [theme] = useState(() => chooseTheme(window));
  const strings = language.strings;
  const styles = useStyles();

  const [config, setConfig] = useState(null);
  const [selectedUri, setSelectedUri] = useState("");
  const [newSourceText, setNewSourceText] = useState("");
  const [rotation, setRotation] = useState(emptyRotation);
  const [tab, setTab] = useState("sources");

  // Strict mode runs effects twice; the window must hear ready and setTitle once.
  // A layout effect runs as the first render is committed, not after the
  // browser has painted the empty page, so the configuration is asked for
  // one frame sooner.
  const announced = useRef(false);
  useLayoutEffect(() => {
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
    if (announced.current) return;
    announced.current = true;
    window.ready?.();
    window.setTitle?.(strings.title);
  }, [strings.title]);

  if (config === null) return null;

  const select = (_event, data) => {
    const [value] = data.selectedItems;
    // Kept exactly as the entry's uri: a trimmed copy would match no entry
    // that was added with surrounding white space.
    if (value !== undefined) setSelectedUri(String(value));
  };

  const remove = (event, uri) => {
    // The entry underneath must not take this click as a selection.
    event.stopPropagation();
    setConfig((current) => ({
      ...current,
      custom_sources: current.custom_sources.filter((source) => source.uri !== uri),
    }));
    if (selectedUri === uri) setSelectedUri("");
    const remaining = [...config.builtin_sources, ...config.custom_sources.filter((source) => source.uri !== uri)];
    setRotation((current) => withoutSource(current, uri, remaining));
  };

  const add = () => {
    if (newSourceText === "") return;
    const source = { name: newSourceText, uri: newSourceText };
    setConfig((current) => ({ ...current, custom_sources: [...current.custom_sources, source] }));
    setNewSourceText("");
  };

  const chooseFile = async () => {
    const path = await window.choose();
    if (typeof path === "string" && path !== "") setNewSourceText(path);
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

  const item = (source, key, removable) => (
    <ListItem
      key={key}
      value={source.uri}
      className={mergeClasses(styles.listItem, source.uri === selectedUri && styles.listItemSelected)}
    >
      <Text role="gridcell" className={styles.listItemText}>{source.name}</Text>
      {removable && (
        <div role="gridcell" className={styles.buttonWrapper}>
          <Button
            size="small"
            icon={<DeleteIcon />}
            aria-label={`${strings.remove} ${source.name}`}
            onClick={(event) => remove(event, source.uri)}
          />
        </div>
      )}
    </ListItem>
  );

  const sourceList = (
    <List
      className={styles.list}
      selectionMode="single"
      navigationMode="composite"
      selectedItems={[selectedUri]}
      onSelectionChange={select}
    >
      {withKeys(config.builtin_sources, "builtin").map(([source, key]) => item(source, key, false))}
      {withKeys(config.custom_sources, "custom").map(([source, key]) => item(source, key, true))}
    </List>
  );

  const addDialog = (
    <Dialog onOpenChange={() => setNewSourceText("")}>
      <DialogTrigger disableButtonEnhancement>
        <Button>{strings.add_custom_screen_saver}</Button>
      </DialogTrigger>
      <DialogSurface>
        <DialogBody>
          <DialogTitle>{strings.add_custom_screen_saver}</DialogTitle>
          <DialogContent>
            <div className={styles.inputGroup}>
              <Input
                className={styles.input}
                placeholder={strings.uri_placeholder}
                value={newSourceText}
                onChange={(_event, data) => setNewSourceText(data.value)}
              />
              <Button onClick={chooseFile}>{strings.choose_file}</Button>
            </div>
          </DialogContent>
          <DialogActions>
            <DialogTrigger disableButtonEnhancement>
              <Button appearance="secondary">{strings.cancel}</Button>
            </DialogTrigger>
            <DialogTrigger disableButtonEnhancement>
              <Button appearance="primary" onClick={add}>
                {strings.add}
              </Button>
            </DialogTrigger>
          </DialogActions>
        </DialogBody>
      </DialogSurface>
    </Dialog>
  );

  return (
    <FluentProvider theme={theme}>
      <div className={styles.container}>
        <TabList selectedValue={tab} onTabSelect={(_event, data) => setTab(data.value)}>
          <Tab value="sources">{strings.tab_sources}</Tab>
          <Tab value="rotation">{strings.tab_rotation}</Tab>
        </TabList>
        {tab === "sources" ? (
          sourceList
        ) : (
          <RotationView
            rotation={rotation}
            setRotation={setRotation}
            sources={[...config.builtin_sources, ...config.custom_sources]}
            strings={strings}
            language={language.code}
          />
        )}
        <div className={styles.footer}>
          {tab === "sources" && addDialog}
          <Button onClick={() => window.quit()}>{strings.cancel}</Button>
          <Button appearance="primary" onClick={save}>
            {strings.save}
          </Button>
        </div>
      </div>
    </FluentProvider>
  );
}
