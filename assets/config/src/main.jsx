import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { ConfigPage } from "./ConfigPage.jsx";

createRoot(document.getElementById("root")).render(
  <StrictMode>
    <ConfigPage />
  </StrictMode>,
);
