import { Headphones, Sparkles } from "lucide-react";
import { memo, useMemo } from "react";

import { AIResponseCard } from "@/call/AIResponseCard";
import { parseSalesAnswer, type SalesAnalysis, shownText } from "@/call/salesAnswer";
import { hasAnySignal, pickSignalScheme, summarizeSignals } from "@/call/salesSignals";
import { SignalPill } from "@/call/SignalPill";
import { isMacOS } from "@/core/getPlatform";
import type { Conversation, Message } from "@/data/conversation";
import { cn } from "@/ui/cn";
import { CopyButton } from "@/ui/CopyButton";
import { MarkdownMessage } from "@/ui/MarkdownMessage";
import { Switch } from "@/ui/Switch";

export interface LiveSignalsPanelProps {
  lastTranscription: string;
  lastAIResponse: string;
  isAIProcessing: boolean;
  /** Newest exchange first, each exchange as its user message followed by its assistant message. */
  conversation: Conversation;
  conversationMode: boolean;
  setConversationMode: (conversationMode: boolean) => void;
  /** An analysis parsed elsewhere, used instead of parsing the answer. */
  currentSalesAnalysis?: SalesAnalysis;
}

/** The messages of the current exchange, at the head of the call's newest-first list. */
const CURRENT_EXCHANGE = 2;

interface EarlierMessage {
  message: Message;
  text: string;
  analysis: SalesAnalysis | undefined;
}

function earlierMessages(messages: readonly Message[]): EarlierMessage[] {
  return messages
    .slice(CURRENT_EXCHANGE)
    .sort((first, second) => second.timestamp - first.timestamp)
    .map((message) => {
      const analysis = message.role === "assistant" ? parseSalesAnswer(message.content) : undefined;
      return { message, analysis, text: shownText(analysis?.response) || message.content };
    });
}

// Memoised: the list stays the same while an answer streams, and each box renders its own Markdown.
const EarlierMessageBox = memo(function EarlierMessageBox({ message, text, analysis }: EarlierMessage) {
  const scheme = pickSignalScheme(analysis?.signals);
  const isProspect = message.role === "user";
  return (
    <div
      className={cn(
        "rounded-lg border border-border px-2.5 py-1.5",
        isProspect && "bg-muted/60",
        !isProspect && scheme && [scheme.card, scheme.bar],
      )}
    >
      {scheme && (
        <div className="mb-1 flex flex-wrap items-center gap-1.5 text-[10px] text-muted-foreground">
          <span className={cn("rounded-full border px-1.5 font-bold", scheme.pill)}>{scheme.label}</span>
          <span>{summarizeSignals(analysis?.signals).join(" · ")}</span>
        </div>
      )}
      <p className="text-[10px] font-semibold text-muted-foreground">{isProspect ? "Prospect" : "AI"}</p>
      <MarkdownMessage>{text}</MarkdownMessage>
    </div>
  );
});

/** The call's live answer, styled by its sales signals, with the prospect's words and the earlier exchanges. */
export function LiveSignalsPanel({
  lastTranscription,
  lastAIResponse,
  isAIProcessing,
  conversation,
  conversationMode,
  setConversationMode,
  currentSalesAnalysis,
}: LiveSignalsPanelProps) {
  // Parsed once per answer, and never while it streams: half an answer is no JSON yet.
  const analysis = useMemo(() => {
    if (currentSalesAnalysis) return currentSalesAnalysis;
    if (!lastAIResponse || isAIProcessing) return undefined;
    return parseSalesAnswer(lastAIResponse);
  }, [currentSalesAnalysis, lastAIResponse, isAIProcessing]);
  const earlier = useMemo(() => earlierMessages(conversation.messages), [conversation.messages]);

  const hasAnswer = lastAIResponse !== "" || isAIProcessing;
  const hasTranscript = lastTranscription !== "";
  if (!hasAnswer && !hasTranscript) return null;

  const card = hasAnswer && (
    <AIResponseCard content={lastAIResponse} analysis={analysis} isStreaming={isAIProcessing} />
  );
  const copied = shownText(analysis?.response) || lastAIResponse;

  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center gap-2">
        <Sparkles className="size-4 text-primary" />
        <h3 className="text-sm font-semibold">{conversationMode ? "Conversation" : "AI Response"}</h3>
        {hasAnySignal(analysis?.signals) && <SignalPill signals={analysis?.signals} />}
        <div className="ml-auto flex items-center gap-2">
          <kbd className="rounded border border-border px-1 text-[10px] text-muted-foreground">
            {isMacOS() ? "⌘" : "Ctrl"}+K
          </kbd>
          <Switch
            aria-label="Conversation view"
            checked={conversationMode}
            onCheckedChange={setConversationMode}
            className="scale-75"
          />
          {lastAIResponse !== "" && <CopyButton content={copied} />}
        </div>
      </div>

      {conversationMode ? (
        <>
          {card}
          {hasTranscript && (
            <div className="rounded-lg border border-border bg-muted/40 p-2.5">
              <div className="mb-1 flex items-center gap-1.5 text-xs font-semibold">
                <Headphones className="size-3.5" />
                <span>Prospect</span>
              </div>
              <p className="text-sm">{lastTranscription}</p>
            </div>
          )}
          {earlier.length > 0 && (
            <section className="flex flex-col gap-1.5">
              <h4 className="text-xs font-semibold text-muted-foreground">Previous</h4>
              <div className="flex max-h-40 flex-col gap-1.5 overflow-y-auto">
                {earlier.map((entry) => (
                  <EarlierMessageBox key={entry.message.id} {...entry} />
                ))}
              </div>
            </section>
          )}
        </>
      ) : (
        <>
          {hasTranscript && (
            <p className="text-sm">
              <strong>Prospect:</strong> {lastTranscription}
            </p>
          )}
          {card}
        </>
      )}
    </div>
  );
}
