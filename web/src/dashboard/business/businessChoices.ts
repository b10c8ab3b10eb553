/** The industries offered on the Business Info tab; the stored value is the text shown. */
export const INDUSTRIES = [
  "SaaS / Software",
  "Real Estate",
  "Insurance",
  "Financial Services",
  "Healthcare",
  "Recruiting / Staffing",
  "Marketing / Advertising",
  "Consulting",
  "E-commerce",
  "Manufacturing",
  "Other",
] as const;

/** The company sizes: stored with a hyphen, shown with an en dash. */
export const COMPANY_SIZES = [
  { value: "1-10", label: "1\u201310 employees" },
  { value: "11-50", label: "11\u201350 employees" },
  { value: "51-200", label: "51\u2013200 employees" },
  { value: "201-500", label: "201\u2013500 employees" },
  { value: "500+", label: "500+ employees" },
] as const;
