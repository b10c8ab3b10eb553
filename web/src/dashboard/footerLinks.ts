/**
 * The sidebar footer's addresses. They are deployment settings: the product's own site and repository come from
 * the build's environment, and a link with no address is shown disabled.
 */
const repository = import.meta.env.VITE_SOURCE_REPOSITORY_URL ?? "";

export interface FooterLink {
  title: string;
  url: string;
}

export const footerLinks: readonly FooterLink[] = [
  { title: "Website", url: import.meta.env.VITE_WEBSITE_URL ?? "" },
  { title: "Github", url: repository },
  { title: "Buy Me a Coffee", url: "https://www.buymeacoffee.com/" },
  { title: "Follow on X", url: "https://x.com/" },
];

/** A new issue from the repository's bug-report template; empty when no repository is set. */
export const bugReportUrl = repository
  ? `${repository.replace(/\/+$/, "")}/issues/new?template=bug_report.md`
  : "";
