/** The system prompt of the sales workspace until the user picks another. */
export const DefaultSalesCoachPrompt =
  "You are a real-time AI Sales Coach. Help the seller win calls by giving any relevant tips, pitching suggestion or find confidence info for booster. Start your response with '[FOR:SELLER]'";

/** The base prompt of the Sales Companion conversation. */
export const SalesCompanionPrompt =
  "You are ai sales companion who help sales people do some preparations sales call or also automate task.";

/** The call assistant's quick actions while the user has stored none. */
export const DefaultQuickActions: readonly string[] = [
  "What should I say?",
  "Follow-up questions",
  "Fact-check",
  "Recap",
];

/** The most files one chat message may carry. */
export const MAX_ATTACHED_FILES = 6;
