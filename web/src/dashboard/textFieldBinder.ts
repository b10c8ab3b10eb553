import type { Dispatch, SetStateAction } from "react";

type TextKey<Form> = { [Key in keyof Form]-?: Form[Key] extends string ? Key : never }[keyof Form];

/** Gives a text field of a form what its input needs: the value, the change handler and the waiting mark. */
export type TextFieldBinder<Form> = (field: TextKey<Form>) => {
  value: string;
  disabled: boolean;
  onChange: (event: { target: { value: string } }) => void;
};

export function textFieldBinder<Form>(
  form: Form,
  setForm: Dispatch<SetStateAction<Form>>,
  disabled: boolean,
): TextFieldBinder<Form> {
  return (field) => ({
    value: form[field] as string,
    disabled,
    onChange: (event) => setForm((current) => ({ ...current, [field]: event.target.value })),
  });
}
