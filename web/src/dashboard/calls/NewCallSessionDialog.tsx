import { useState } from "react";
import { useNavigate } from "react-router";

import { ProductPicker } from "@/dashboard/calls/ProductPicker";
import { useBusyAction } from "@/dashboard/useBusyAction";
import {
  DEFAULT_SESSION_LANGUAGE,
  languageLabel,
  languagesMatching,
  SessionLanguages,
} from "@/dashboard/calls/sessionLanguages";
import { createEmptyConversation } from "@/data/conversationStore";
import { makeId } from "@/data/ids";
import { DialogButtons, DialogFrame } from "@/ui/DialogFrame";
import { Input } from "@/ui/Input";
import { Label } from "@/ui/Label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/Select";

export type NewCallSessionDialogProps = {
  isOpen: boolean;
  onOpenChange: (open: boolean) => void;
};

export function NewCallSessionDialog({ isOpen, onOpenChange }: NewCallSessionDialogProps) {
  const navigate = useNavigate();
  const [title, setTitle] = useState("");
  const [productId, setProductId] = useState<string | undefined>(undefined);
  const [language, setLanguage] = useState(DEFAULT_SESSION_LANGUAGE);
  const [languageSearch, setLanguageSearch] = useState("");
  const { isBusy: isCreating, run } = useBusyAction((failure) =>
    console.error("Failed to create conversation:", failure),
  );

  const chosenLanguage = SessionLanguages.find((candidate) => candidate.code === language);
  const shownLanguages = languagesMatching(languageSearch);

  const create = async () => {
    const trimmed = title.trim();
    if (trimmed === "" || isCreating) return;
    await run(async () => {
      const id = makeId("conv", 7);
      await createEmptyConversation(id, trimmed, undefined, productId, language);
      void navigate(`/chats/view/${id}`);
      setTitle("");
      setProductId(undefined);
      setLanguage(DEFAULT_SESSION_LANGUAGE);
      setLanguageSearch("");
      onOpenChange(false);
    });
  };

  return (
    <DialogFrame
      open={isOpen}
      onOpenChange={onOpenChange}
      title="New Call Session"
      description="Create a new sales call session. You can start typing right away or set an initial prompt."
    >
      <form
        className="flex flex-col gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          void create();
        }}
      >
        <div className="flex flex-col gap-2">
          <Label htmlFor="session-title">Session Title *</Label>
          <Input
            id="session-title"
            autoFocus
            placeholder="e.g., Pricing Discussion with Acme Corp"
            value={title}
            onChange={(event) => setTitle(event.target.value)}
          />
        </div>
        <ProductPicker selectedProductId={productId} onSelect={setProductId} />
        <div className="flex flex-col gap-2">
          <Label htmlFor="session-language">Response Language</Label>
          <Input
            placeholder="Search languages..."
            value={languageSearch}
            onChange={(event) => setLanguageSearch(event.target.value)}
            // Enter in a form's text field submits it; only the title's Enter creates the session.
            onKeyDown={(event) => event.key === "Enter" && event.preventDefault()}
          />
          <Select value={language} onValueChange={setLanguage}>
            <SelectTrigger id="session-language" className="w-full">
              <SelectValue placeholder="Select language">
                {chosenLanguage ? languageLabel(chosenLanguage) : "Select language"}
              </SelectValue>
            </SelectTrigger>
            <SelectContent className="max-h-[300px]">
              {shownLanguages.length === 0 ? (
                <p className="p-2 text-sm text-muted-foreground">No languages found</p>
              ) : (
                shownLanguages.map((candidate) => (
                  <SelectItem key={candidate.code} value={candidate.code}>
                    {candidate.nativeName} ({candidate.name}) {candidate.code}
                  </SelectItem>
                ))
              )}
            </SelectContent>
          </Select>
          <p className="text-xs text-muted-foreground">AI will respond in the selected language</p>
        </div>
        <DialogButtons
          busy={isCreating}
          confirmDisabled={title.trim() === ""}
          confirmLabel={isCreating ? "Creating..." : "Create Session"}
          onCancel={() => onOpenChange(false)}
        />
      </form>
    </DialogFrame>
  );
}
