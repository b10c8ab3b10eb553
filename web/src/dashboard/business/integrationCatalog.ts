/** The groups of the Integrations tab and the seeded integrations each shows, in list order. */
export const INTEGRATION_GROUPS = [
  {
    title: "CRM",
    text: "Connect your CRM to auto-push call notes and deal data after each call.",
    ids: ["hubspot", "salesforce", "pipedrive"],
  },
  {
    title: "Email",
    text: "Connect email to send follow-up summaries automatically after calls.",
    ids: ["gmail", "outlook"],
  },
] as const;

const ICONS: Record<string, string> = {
  hubspot: "\u{1F7E0}",
  salesforce: "\u2601\uFE0F",
  pipedrive: "\u{1F7E2}",
  gmail: "\u{1F4E7}",
  outlook: "\u{1F499}",
};

export function integrationIcon(id: string): string {
  return ICONS[id] ?? "\u{1F517}";
}

/** The keychain name an integration's token is kept under. */
export function integrationTokenKey(id: string): string {
  return `salescoach_${id}_token`;
}

// There is no sign-in with the services yet: Connect keeps these stand-ins, made so that neither can be
// mistaken for a real credential and nothing is ever sent to a real address.
export const PLACEHOLDER_TOKEN = "placeholder_token_without_sign_in_";
export const PLACEHOLDER_ACCOUNT_EMAIL = "account@placeholder.invalid";
