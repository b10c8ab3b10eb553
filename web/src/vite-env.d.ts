/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Where error reports go; a deployment setting, empty in the program as shipped, which sends nothing. */
  readonly VITE_ERROR_REPORT_DSN?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
