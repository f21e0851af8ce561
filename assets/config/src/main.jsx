// Placeholder until the configuration page lands.
window.loadConfig = () => {};
window.ready?.();
