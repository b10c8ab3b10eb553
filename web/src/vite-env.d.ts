/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Where error reports go; a deployment setting, empty in the program as shipped, which sends nothing. */
  readonly VITE_ERROR_REPORT_DSN?: string;
  /** The product's web site, linked from the dashboard's sidebar; a deployment setting. */
  readonly VITE_WEBSITE_URL?: string;
  /** The product's source repository, linked from the dashboard's sidebar with its bug reports; a deployment setting. */
  readonly VITE_SOURCE_REPOSITORY_URL?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
