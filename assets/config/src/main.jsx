import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { ConfigPage } from "./config-page.jsx";

createRoot(document.getElementById("root")).render(
  <StrictMode>
    <ConfigPage />
  </StrictMode>,
);
