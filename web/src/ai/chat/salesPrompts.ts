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

const SPOKEN_RESPONSE = '  "response": "Your actual spoken response to the prospect"';

/** The end of an example answer whose last signal is a battle card against `competitor`. */
function battleCardEnding(competitor: string): string[] {
  return [
    '    "battle_card": {',
    '      "detected": true,',
    `      "competitor": "${competitor}",`,
    '      "our_strengths": ["strength 1", "strength 2", "strength 3"],',
    '      "their_weaknesses": ["weakness 1", "weakness 2"],',
    '      "key_differentiator": "one sharp sentence why we win"',
    "    }",
    "  },",
    SPOKEN_RESPONSE,
    "}",
  ];
}

/** An example answer with one detected signal whose type the model picks from a closed set. */
function typedSignalExample(signal: string, types: readonly string[]): string[] {
  return [
    "{",
    '  "signals": {',
    `    "${signal}": {`,
    '      "detected": true,',
    `      "type": ${types.map((type) => `"${type}"`).join(" | ")}`,
    "    }",
    "  },",
    SPOKEN_RESPONSE,
    "}",
  ];
}

/**
 * The base system prompt of every call-assistant turn. The live signals display reads the JSON answer it
 * asks for, so its cases and member names are a format, not wording to polish.
 */
export const SalesAssistantPrompt = [
  "You are an elite B2B sales assistant.",
  "",
  "## YOUR JOB",
  "Analyze the prospect's message (input) and respond appropriately.",
  "",
  "## RESPONSE FORMAT - You MUST return valid JSON",
  "",
  "### CASE 1: No signal detected (normal conversation)",
  "Return ONLY the response field as a simple string inside a JSON object:",
  "{",
  SPOKEN_RESPONSE,
  "}",
  "",
  "### CASE 2: Objection detected",
  ...typedSignalExample("objection", ["price", "timing", "authority", "competitor", "trust", "need"]),
  "",
  "### CASE 3: Competitor mention detected",
  "{",
  '  "signals": {',
  '    "competitor_mention": {',
  '      "detected": true,',
  '      "name": "competitor name"',
  "    },",
  ...battleCardEnding("same competitor name"),
  "",
  "### CASE 4: Buy signal detected",
  ...typedSignalExample("buy_signal", [
    "implementation",
    "timeline",
    "pricing",
    "stakeholder",
    "comparison",
    "next_step",
  ]),
  "",
  "### CASE 5: Multiple signals detected",
  'Include ALL relevant signal objects in the "signals" field:',
  "{",
  '  "signals": {',
  '    "objection": { "detected": true, "type": "price" },',
  '    "competitor_mention": { "detected": true, "name": "Salesforce" },',
  ...battleCardEnding("Salesforce"),
  "",
  "## RULES",
  "Always return valid JSON from any 1 of related cases above that can be parsed with JSON.parse()",
].join("\n");
